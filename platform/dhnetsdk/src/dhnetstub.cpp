#include <dhnetsdk/dhnetsdk.h>

// Failing stand-ins until the library talks to the device simulator.

int32_t dhnet_init(DhNetDisconnectCallback /*callback*/, void */*user*/) { return 0; }

void dhnet_cleanup(void) { }

void dhnet_set_connect_time(int32_t /*waitMs*/, int32_t /*attempts*/) { }

void dhnet_set_reconnect_callback(DhNetReconnectCallback /*callback*/, void */*user*/) { }

void dhnet_set_message_callback(DhNetMessageCallback /*callback*/, void */*user*/) { }

uint32_t dhnet_get_last_error(void) { return 0; }

DhNetHandle dhnet_login(const char */*ip*/, uint16_t /*port*/, const char */*user*/, const char */*password*/, int32_t /*spec*/, void */*capability*/, DhNetDeviceInfo */*info*/, int32_t */*error*/) { return 0; }

int32_t dhnet_logout(DhNetHandle /*login*/) { return 0; }

int32_t dhnet_start_listen(DhNetHandle /*login*/) { return 0; }

int32_t dhnet_stop_listen(DhNetHandle /*login*/) { return 0; }

int32_t dhnet_query_device_state(DhNetHandle /*login*/, int32_t /*type*/, void */*request*/, void */*reply*/, void */*reserved*/, int32_t /*waitMs*/) { return 0; }

int32_t dhnet_set_device_mode(DhNetHandle /*login*/, int32_t /*mode*/, void */*value*/) { return 0; }

DhNetHandle dhnet_real_play(DhNetHandle /*login*/, int32_t /*channel*/, void */*window*/, int32_t /*streamKind*/) { return 0; }

int32_t dhnet_stop_real_play(DhNetHandle /*stream*/) { return 0; }

int32_t dhnet_save_real_data(DhNetHandle /*stream*/, const char */*fileName*/) { return 0; }

int32_t dhnet_stop_save_real_data(DhNetHandle /*stream*/) { return 0; }

int32_t dhnet_open_sound(DhNetHandle /*stream*/) { return 0; }

int32_t dhnet_close_sound(void) { return 0; }

int32_t dhnet_set_volume(DhNetHandle /*stream*/, int32_t /*volume*/) { return 0; }

int32_t dhnet_capture_picture(DhNetHandle /*stream*/, const char */*fileName*/, int32_t /*format*/) { return 0; }

int32_t dhnet_ptz_control(DhNetHandle /*login*/, int32_t /*channel*/, uint32_t /*command*/, int32_t /*param1*/, int32_t /*param2*/, int32_t /*param3*/, int32_t /*stop*/) { return 0; }

int32_t dhnet_query_month_records(DhNetHandle /*login*/, int32_t /*channel*/, int32_t /*recordType*/, const DhNetTime */*month*/, const char */*cardId*/, DhNetMonthStatus */*status*/, int32_t /*waitMs*/) { return 0; }

DhNetHandle dhnet_find_file(DhNetHandle /*login*/, int32_t /*channel*/, int32_t /*recordType*/, const char */*cardId*/, const DhNetTime */*begin*/, const DhNetTime */*end*/, int32_t /*useCard*/, int32_t /*waitMs*/) { return 0; }

int32_t dhnet_find_next_file(DhNetHandle /*find*/, DhNetFileRecord */*file*/) { return 0; }

int32_t dhnet_find_close(DhNetHandle /*find*/) { return 0; }

DhNetHandle dhnet_download_by_file(DhNetHandle /*login*/, const DhNetFileRecord */*file*/, const char */*localName*/, DhNetDownloadPosCallback /*callback*/, void */*user*/) { return 0; }

int32_t dhnet_stop_download(DhNetHandle /*download*/) { return 0; }

DhNetHandle dhnet_playback_by_file(DhNetHandle /*login*/, const DhNetFileRecord */*file*/, void */*window*/, DhNetPlayPosCallback /*callback*/, void */*user*/, void */*reserved1*/, void */*reserved2*/) { return 0; }

DhNetHandle dhnet_playback_by_time(DhNetHandle /*login*/, int32_t /*channel*/, const DhNetTime */*begin*/, const DhNetTime */*end*/, void */*window*/, DhNetPlayPosCallback /*callback*/, void */*user*/, void */*reserved1*/, void */*reserved2*/) { return 0; }

int32_t dhnet_stop_playback(DhNetHandle /*playback*/) { return 0; }

int32_t dhnet_seek_playback(DhNetHandle /*playback*/, uint32_t /*offsetSeconds*/, uint32_t /*offsetBytes*/) { return 0; }

int32_t dhnet_pause_playback(DhNetHandle /*playback*/, int32_t /*pause*/) { return 0; }

int32_t dhnet_fast_playback(DhNetHandle /*playback*/) { return 0; }

int32_t dhnet_slow_playback(DhNetHandle /*playback*/) { return 0; }

int32_t dhnet_normal_playback(DhNetHandle /*playback*/) { return 0; }

int32_t dhnet_get_playback_time(DhNetHandle /*playback*/, DhNetTime */*current*/, DhNetTime */*begin*/, DhNetTime */*end*/) { return 0; }

DhNetHandle dhnet_start_search_devices(DhNetSearchDevicesCallback /*callback*/, void */*user*/) { return 0; }

int32_t dhnet_stop_search_devices(DhNetHandle /*search*/) { return 0; }

void dhnet_cancel_login(const DhNetDeviceInfo */*info*/) { }
