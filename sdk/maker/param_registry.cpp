#include "sdk/maker/param_registry.h"

#include "params/ai/brand150fd.h"
#include "params/ai/facedetection.h"
#include "params/ai/goodslostlegacy.h"
#include "params/ai/humandetection.h"
#include "params/ai/intelligentnewuser.h"
#include "params/ai/intrusiondetection.h"
#include "params/ai/peoplecrosscounting.h"
#include "params/ai/perimeterline.h"
#include "params/ai/perimeterzone.h"
#include "params/ai/redmantledetection.h"
#include "params/ai/showintell.h"
#include "params/ai/typemeterrecognition.h"
#include "params/alarm/alarmabnormity.h"
#include "params/alarm/alarmblock.h"
#include "params/alarm/alarmio.h"
#include "params/alarm/alarmmotion.h"
#include "params/alarm/alarmnewio.h"
#include "params/alarm/alarmpir.h"
#include "params/alarm/alarmplan.h"
#include "params/alarm/alarmptz.h"
#include "params/alarm/floodlight.h"
#include "params/alarm/ioalarmmanage.h"
#include "params/alarm/lensshade.h"
#include "params/alarm/soundalarm.h"
#include "params/image/alarmencode.h"
#include "params/image/analogch.h"
#include "params/image/chlive.h"
#include "params/image/chninfo.h"
#include "params/image/fisheye.h"
#include "params/image/imgctrl.h"
#include "params/image/ipcset.h"
#include "params/image/liveparam.h"
#include "params/image/mainencode.h"
#include "params/image/mobileencode.h"
#include "params/image/promanage.h"
#include "params/image/ptzschedule.h"
#include "params/image/subencode.h"
#include "params/image/sysparamptz.h"
#include "params/image/useraf.h"
#include "params/image/videocover.h"
#include "params/image/videoroi.h"
#include "params/image/videoset.h"
#include "params/image/voicectrl.h"
#include "params/image/zerochannel.h"
#include "params/jsonpage.h"
#include "params/network/brand006wifi.h"
#include "params/network/ftp.h"
#include "params/network/ieeex.h"
#include "params/network/ipfilter.h"
#include "params/network/ipfilterlist.h"
#include "params/network/netbase.h"
#include "params/network/netdns.h"
#include "params/network/netemail.h"
#include "params/network/netfilter.h"
#include "params/network/netvpn.h"
#include "params/network/newnetemail.h"
#include "params/network/rtsp.h"
#include "params/network/sendcertificate.h"
#include "params/network/snmp.h"
#include "params/network/ssl.h"
#include "params/network/switchset.h"
#include "params/network/sxhttps.h"
#include "params/platform/brand006closto.h"
#include "params/platform/brand068report.h"
#include "params/platform/eplatform.h"
#include "params/platform/gb28181.h"
#include "params/platform/httpset.h"
#include "params/platform/ktpush.h"
#include "params/platform/ktpushsubscription.h"
#include "params/platform/normalclosto.h"
#include "params/platform/normalclostoem.h"
#include "params/platform/platformset.h"
#include "params/record/capturejh.h"
#include "params/record/captureset.h"
#include "params/record/emailplan.h"
#include "params/record/ftpplan.h"
#include "params/record/intelligentplan.h"
#include "params/record/recconfig.h"
#include "params/record/recinfo.h"
#include "params/record/recplan.h"
#include "params/record/recplanipc.h"
#include "params/record/recplansmart.h"
#include "params/record/sysinfhdd.h"
#include "params/system/autoupgrade.h"
#include "params/system/cgetsetparam.h"
#include "params/system/csysinfbase.h"
#include "params/system/csysmaintain.h"
#include "params/system/csystemid.h"
#include "params/system/defaultparam.h"
#include "params/system/devlog.h"
#include "params/system/sysparamdst.h"
#include "params/system/sysparamserial.h"
#include "params/system/sysparamuser.h"
#include "params/system/videooutput.h"

#include <atomic>
#include <mutex>

namespace paramregistrydetail {

std::once_flag builtOnce;
std::atomic<ParamRegistry *> registry{nullptr};

} // namespace paramregistrydetail

ParamRegistry &ParamRegistry::instance()
{
    std::call_once(paramregistrydetail::builtOnce, [] {
        // Never deleted: pages may be in use by any thread until the end.
        paramregistrydetail::registry.store(new ParamRegistry, std::memory_order_release);
    });
    return *paramregistrydetail::registry.load(std::memory_order_acquire);
}

ParamRegistry *ParamRegistry::built()
{
    return paramregistrydetail::registry.load(std::memory_order_acquire);
}

ParamRegistry::ParamRegistry()
{
    auto add = [this](int32_t messageId, std::unique_ptr<CParamBase> page) {
        m_pages.emplace(messageId, std::move(page));
    };
    add(429, std::make_unique<JsonPage>());
    add(502, std::make_unique<CSysInfBase>());
    add(503, std::make_unique<SysInfHdd>());
    add(504, std::make_unique<SysParamSerial>());
    add(505, std::make_unique<SysParamUSer>());
    add(508, std::make_unique<VideoSet>());
    add(509, std::make_unique<VideoCover>());
    add(510, std::make_unique<SysParamPTZ>());
    add(511, std::make_unique<NetBase>());
    add(512, std::make_unique<NetDNS>());
    add(514, std::make_unique<NetEmail>());
    add(516, std::make_unique<AlarmMotion>());
    add(517, std::make_unique<AlarmAbnormity>());
    add(518, std::make_unique<AlarmIO>());
    add(519, std::make_unique<RecConfig>());
    add(520, std::make_unique<RecPlan>());
    add(521, std::make_unique<Defaultparam>());
    add(522, std::make_unique<IntelligentPlan>());
    add(524, std::make_unique<SysParamDst>());
    add(525, std::make_unique<CSysMaintain>());
    add(529, std::make_unique<PlatformSet>());
    add(530, std::make_unique<IPCSet>());
    add(547, std::make_unique<IPFilter>());
    add(548, std::make_unique<RTSP>());
    add(549, std::make_unique<FTP>());
    add(556, std::make_unique<AutoUpgrade>());
    add(558, std::make_unique<CSystemID>());
    add(563, std::make_unique<NormalCloSto>());
    add(564, std::make_unique<NormalCloStoEm>());
    add(566, std::make_unique<PerimeterLine>());
    add(568, std::make_unique<GoodsLostLegacy>());
    add(570, std::make_unique<MainEncode>());
    add(571, std::make_unique<SubEncode>());
    add(572, std::make_unique<MobileEncode>());
    add(573, std::make_unique<ChLive>());
    add(578, std::make_unique<EmailPlan>());
    add(581, std::make_unique<VoiceCtrl>());
    add(582, std::make_unique<AlarmBlock>());
    add(585, std::make_unique<RecPlanSmart>());
    add(587, std::make_unique<ImgCtrl>());
    add(589, std::make_unique<ProManage>());
    add(591, std::make_unique<VideoRoi>());
    add(592, std::make_unique<LensShade>());
    add(596, std::make_unique<KTPush>());
    add(597, std::make_unique<AnalogCh>());
    add(598, std::make_unique<CaptureSet>());
    add(599, std::make_unique<CaptureJh>());
    add(601, std::make_unique<ZeroChannel>());
    add(701, std::make_unique<ChnInfo>());
    add(702, std::make_unique<RecInfo>());
    add(703, std::make_unique<PerimeterZone>());
    add(705, std::make_unique<HumanDetection>());
    add(706, std::make_unique<FaceDetection>());
    add(707, std::make_unique<PeopleCrossCounting>());
    add(708, std::make_unique<ShowIntell>());
    add(709, std::make_unique<EPlatform>());
    add(711, std::make_unique<FishEye>());
    add(713, std::make_unique<SwitchSet>());
    add(714, std::make_unique<UserAF>());
    add(715, std::make_unique<LiveParam>());
    add(716, std::make_unique<AlarmPlan>());
    add(717, std::make_unique<Brand006Wifi>());
    add(722, std::make_unique<GB28181>());
    add(723, std::make_unique<AlarmPIR>());
    add(724, std::make_unique<TypeMeterRecognition>());
    add(725, std::make_unique<IntrusionDetection>());
    add(726, std::make_unique<RedMantleDetection>());
    add(728, std::make_unique<KTPushSubscription>());
    add(804, std::make_unique<HttpSet>());
    add(805, std::make_unique<Brand006CloSto>());
    add(807, std::make_unique<VideoOutput>());
    add(808, std::make_unique<AlarmNewIO>());
    add(809, std::make_unique<NetFilter>());
    add(810, std::make_unique<Brand068Report>());
    add(813, std::make_unique<NewNetEmail>());
    add(814, std::make_unique<AlarmPtz>());
    add(815, std::make_unique<AlarmEncode>());
    add(817, std::make_unique<Brand150FD>());
    add(818, std::make_unique<IOAlarmManage>());
    add(819, std::make_unique<IEEEX>());
    add(822, std::make_unique<SSL>());
    add(823, std::make_unique<SendCertificate>());
    add(825, std::make_unique<SNMP>());
    add(826, std::make_unique<IntelligentNewUser>());
    add(827, std::make_unique<SXHTTPS>());
    add(838, std::make_unique<FloodLight>());
    add(861, std::make_unique<SoundAlarm>());
    add(863, std::make_unique<IPFilterList>());
    add(866, std::make_unique<FtpPlan>());
    add(868, std::make_unique<PtzSchedule>());
    add(872, std::make_unique<NetVPN>());
    add(160608, std::make_unique<Devlog>());
    add(160825, std::make_unique<RecPlanIPC>());
    add(161121, std::make_unique<CGetSetParam>());
}

CParamBase *ParamRegistry::page(int32_t messageId) const
{
    const auto found = m_pages.find(messageId);
    return found == m_pages.end() ? nullptr : found->second.get();
}

std::vector<int32_t> ParamRegistry::messageIds() const
{
    std::vector<int32_t> ids;
    ids.reserve(m_pages.size());
    for (const auto &entry : m_pages)
        ids.push_back(entry.first);
    return ids;
}

void ParamRegistry::loginEnded(ParamConnection *connection)
{
    ParamRegistry *registry = built();
    if (!registry)
        return;
    for (const auto &entry : registry->m_pages)
        entry.second->loginEnded(connection);
}

void ParamRegistry::connectionDestroyed(ParamConnection *connection)
{
    ParamRegistry *registry = built();
    if (!registry)
        return;
    for (const auto &entry : registry->m_pages) {
        entry.second->loginEnded(connection);
        const std::lock_guard<std::mutex> guard(entry.second->pageLock());
        entry.second->forgetConnection(connection);
    }
}
