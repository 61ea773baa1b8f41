#pragma once

// Event types of the results that foreign threads post to objects on the GUI
// thread. For the device layer the event type is also the operation code that
// a device operation stores in its callback context, so a page's customEvent
// can switch on the type alone. 1039 and 1040 belong to other events.
namespace DevOpCode {

constexpr int LoginStatus = 1000;
constexpr int SearchResult = 1001;
constexpr int Preview = 1003;
constexpr int RecordSearchByDay = 1004;
constexpr int RecordSearchByMonth = 1005;
constexpr int RemotePlayback = 1006;
constexpr int AlarmData = 1007;
constexpr int UpgradeProgress = 1008;
constexpr int DownloadByFile = 1009;
constexpr int DownloadByTime = 1010;
constexpr int Talk = 1013;
constexpr int TalkAlt = 1014;
constexpr int ParamGetReply = 1027;
constexpr int ParamSetReply = 1028;
constexpr int SimpleCommandReply = 1029;
constexpr int DeviceTableTask = 1030;
constexpr int GroupTableLoaded = 1031;
constexpr int GroupChannelTask = 1032;
constexpr int FaceAlarmReport = 1033;
constexpr int FaceParamSession = 1034;
constexpr int FileManagementResult = 1035;
constexpr int LocalPlayback = 1036;
constexpr int DecodedPicture = 1037;
constexpr int RemoteTestResult = 1038;
constexpr int VendorDeviceMessage = 1043;
constexpr int OwnDeviceMessage = 1044;
constexpr int WebPageJson = 1045;
constexpr int LocalRecordSchedule = 1046;
constexpr int LocalRecordFileIndex = 1047;
constexpr int LocalRecordTableList = 1048;
constexpr int EmapListLoaded = 1049;
constexpr int EmapObjectsLoaded = 1050;
constexpr int P2pProcessMessage = 1051;
constexpr int DeletedDeviceChannels = 1052;
constexpr int DeviceTreeTask = 1054;

// The simple command sent for a simple request whose command is 0.
constexpr int DefaultSimpleCommand = 890;
// Message id of the JSON pass-through parameter page.
constexpr int JsonParamMessage = 429;

} // namespace DevOpCode
