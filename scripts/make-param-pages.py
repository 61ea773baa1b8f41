#!/usr/bin/env python3
"""Writes params/<class>.h and .cpp for parameter pages whose records are not
converted yet: each class is constructed without arguments and answers every
operation as not offered (the CParamBase answers). A file that exists is left
alone, so pages that were built are never overwritten. The output is committed;
nothing runs at build time. Usage: make-param-pages.py [params folder]"""

import os
import sys

# (class, message id, what the page holds)
PAGES = [
    ("CSysInfBase", 502, "device system information"),
    ("SysInfHdd", 503, "hard disk information and formatting"),
    ("SysParamSerial", 504, "serial port settings"),
    ("SysParamUSer", 505, "device user accounts and rights"),
    ("VideoSet", 508, "per-channel picture colour settings"),
    ("VideoCover", 509, "per-channel privacy masks"),
    ("SysParamPTZ", 510, "per-channel PTZ protocol settings"),
    ("NetBase", 511, "basic network settings"),
    ("NetDNS", 512, "DDNS settings"),
    ("NetEmail", 514, "e-mail settings"),
    ("AlarmMotion", 516, "motion detection alarm"),
    ("AlarmAbnormity", 517, "abnormity alarm"),
    ("AlarmIO", 518, "alarm inputs"),
    ("RecConfig", 519, "recording settings"),
    ("RecPlan", 520, "recording schedule"),
    ("Defaultparam", 521, "restore of default settings"),
    ("IntelligentPlan", 522, "intelligent alarm schedule"),
    ("SysParamDst", 524, "daylight saving time"),
    ("CSysMaintain", 525, "automatic maintenance"),
    ("PlatformSet", 529, "platform access settings"),
    ("IPCSet", 530, "IP channel settings"),
    ("IPFilter", 547, "IP address filter"),
    ("RTSP", 548, "RTSP settings"),
    ("FTP", 549, "FTP upload settings"),
    ("AutoUpgrade", 556, "automatic upgrade"),
    ("CSystemID", 558, "system identity"),
    ("NormalCloSto", 563, "cloud storage"),
    ("NormalCloStoEm", 564, "cloud storage e-mail"),
    ("PerimeterLine", 566, "line crossing detection"),
    ("GoodsLostLegacy", 568, "goods-lost detection alarm"),
    ("MainEncode", 570, "main stream video encoder"),
    ("SubEncode", 571, "sub stream video encoder"),
    ("MobileEncode", 572, "mobile stream video encoder"),
    ("ChLive", 573, "channel on-screen display"),
    ("EmailPlan", 578, "e-mail schedule"),
    ("VoiceCtrl", 581, "voice control"),
    ("AlarmBlock", 582, "blocked (video tampering) alarm"),
    ("RecPlanSmart", 585, "smart recording schedule"),
    ("ImgCtrl", 587, "image control"),
    ("ProManage", 589, "project management"),
    ("VideoRoi", 591, "video region of interest"),
    ("LensShade", 592, "lens shading"),
    ("KTPush", 596, "push notifications"),
    ("AnalogCh", 597, "analogue channels"),
    ("CaptureSet", 598, "snapshot settings"),
    ("CaptureJh", 599, "snapshot schedule"),
    ("ZeroChannel", 601, "zero channel"),
    ("ChnInfo", 701, "channel information"),
    ("RecInfo", 702, "recording information"),
    ("PerimeterZone", 703, "intrusion zone detection"),
    ("HumanDetection", 705, "human detection alarm"),
    ("FaceDetection", 706, "face detection alarm"),
    ("PeopleCrossCounting", 707, "people counting"),
    ("ShowIntell", 708, "intelligent display"),
    ("EPlatform", 709, "platform access"),
    ("FishEye", 711, "fisheye settings"),
    ("SwitchSet", 713, "switch settings"),
    ("UserAF", 714, "focus control"),
    ("LiveParam", 715, "live view settings"),
    ("AlarmPlan", 716, "alarm schedule"),
    ("Brand006Wifi", 717, "Wi-Fi settings"),
    ("GB28181", 722, "GB28181 platform"),
    ("AlarmPIR", 723, "PIR alarm"),
    ("TypeMeterRecognition", 724, "meter recognition"),
    ("IntrusionDetection", 725, "intrusion detection and snapshot tuning"),
    ("RedMantleDetection", 726, "red mantle detection"),
    ("KTPushSubscription", 728, "push subscriptions"),
    ("HttpSet", 804, "HTTP alarm server"),
    ("Brand006CloSto", 805, "cloud storage of brand 006"),
    ("VideoOutput", 807, "video output"),
    ("AlarmNewIO", 808, "alarm inputs, three per record"),
    ("NetFilter", 809, "network filter"),
    ("Brand068Report", 810, "report server"),
    ("NewNetEmail", 813, "e-mail settings (new form)"),
    ("AlarmPtz", 814, "alarm PTZ linkage"),
    ("AlarmEncode", 815, "alarm stream video encoder"),
    ("Brand150FD", 817, "face detection of brand 150"),
    ("IOAlarmManage", 818, "sensor names"),
    ("IEEEX", 819, "802.1X settings"),
    ("SSL", 822, "SSL settings"),
    ("SendCertificate", 823, "certificate upload"),
    ("SNMP", 825, "SNMP settings"),
    ("IntelligentNewUser", 826, "intelligent recording schedule"),
    ("SXHTTPS", 827, "HTTPS settings"),
    ("FloodLight", 838, "floodlight and siren alarm"),
    ("SoundAlarm", 861, "sound alarm"),
    ("IPFilterList", 863, "IP filter list"),
    ("FtpPlan", 866, "FTP upload schedule"),
    ("PtzSchedule", 868, "PTZ schedule"),
    ("NetVPN", 872, "VPN settings"),
    ("Devlog", 160608, "device log search"),
    ("RecPlanIPC", 160825, "IP camera recording schedule"),
    ("CGetSetParam", 161121, "generic parameter pass-through"),
]

HEADER = """#pragma once

#include "params/cparambase.h"

// Parameter page of the {what} (message {id}). Its records are not
// converted here yet: every operation answers as not offered ("err", 0).
class {cls} : public CParamBase
{{
public:
    {cls}();
    ~{cls}() override;
}};
"""

SOURCE = """#include "params/{lower}.h"

{cls}::{cls}() = default;

{cls}::~{cls}() = default;
"""


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "params")
    for cls, message, what in PAGES:
        lower = cls.lower()
        for name, text in ((lower + ".h", HEADER), (lower + ".cpp", SOURCE)):
            path = os.path.join(folder, name)
            if os.path.exists(path):
                continue
            with open(path, "w") as out:
                out.write(text.format(cls=cls, lower=lower, id=message, what=what))


if __name__ == "__main__":
    main()
