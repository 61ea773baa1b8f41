// The panels of the built-in pages: what each control asks of the program
// and how the program's answers are shown. The markup is shared by every
// page set (../common/html/panels.html); a set differs only in its style.
(function () {
    "use strict";

    // Main types of the page messages and of the program's messages.
    var MsgUserLoginEvent = 0;
    var MsgStatusEvent = 3;
    var MsgRemoteUpgradeEvent = 6;
    var MsgRemoteTestEvent = 7;
    var MsgAlarmParamConRet = 17;
    var MsgAlarmParamData = 18;
    var MsgRemoteSyncEvent = 19;
    var MsgRemoteParamBackupEvent = 54;
    var MainMsgImExportEvent = 55;
    var MainExportEXCELEvent = 56;
    var MsgPageSizeEvent = 57;

    var WEB_VIDEOCLOSE = 2;
    var WEB_OPENURL = 3;
    var MainMsgRemoteUpgrade = 36;
    var MainMsgRemoteTest = 41;
    var MainMsgRemoteParamBackup = 54;
    var MainMsgAutoUpgrade = 105;
    var MainMsgExportEXCEL = 109;
    var MainMsgSimpleCmd = 125;
    var MainMsgAlarmParam = 136;
    var MainMsgJsonAsync = 138;
    var MainMsgImExportParam = 139;

    var SubMsgGetUpgradeFile = 37;
    var SubMsgStartUpgrade = 38;
    var SubMsgStopUpgrade = 39;
    var SubMsgGetActivateKey = 120;
    var SubMsgGetActivateFile = 121;
    var SubMsgSendActivateFile = 122;
    var SubMsgEmailTestNew = 427;
    var SubMsgGetParamFile = 55;
    var SubMsgSetParamFile = 56;
    var SubMsgExportParam = 140;
    var SubMsgImportParam = 141;

    var MsgStatusRequest = 890;
    var MsgDevAllStatusReq = 610;
    var MsgRemoteCHStatusReq = 611;
    var MsgDevStatReport = 190;

    var EXCEL_TIME_OPER_INFO = 1;

    var $ = kt.byId;

    var state = {
        panel: "info",
        folder: "",            // the folder chosen for files
        file: "",              // the file chosen for an import
        upgradeFile: "",
        accountFile: "",
        exportWhenFolder: false,
        liveChannel: -1,
        liveStream: 1,
        logRows: 0,
        statusAt: null         // when the device's status last came
    };

    function on(id, handler) {
        var element = $(id);
        if (element)
            element.addEventListener("click", handler);
    }

    function okText(success) {
        return kt.text(success ? "result_ok" : "result_failed");
    }

    // A result line; a failure looks like one.
    function showResult(id, text, failed) {
        kt.setText(id, text);
        var element = $(id);
        if (element)
            element.classList.toggle("failed", !!failed);
    }

    function showWaiting(id) {
        showResult(id, kt.text("result_waiting"), false);
    }

    function showDone(id, success) {
        showResult(id, okText(success), !success);
    }

    function channelList() {
        var list = [];
        for (var i = 0; i < kt.channelCount; ++i)
            list.push(i);
        return list;
    }

    // Every channel chooser and the export check boxes follow the channel
    // count and the channel names.
    function fillChannels() {
        var lists = document.querySelectorAll("select.channel-list");
        for (var l = 0; l < lists.length; ++l) {
            var select = lists[l];
            var chosen = select.value;
            select.innerHTML = "";
            channelList().forEach(function (ch) {
                var option = document.createElement("option");
                option.value = String(ch);
                option.textContent = kt.channelName(ch);
                select.appendChild(option);
            });
            if (chosen !== "" && Number(chosen) < kt.channelCount)
                select.value = chosen;
        }
        var checks = $("ipc-channels");
        var ticked = selectedIpcChannels();
        checks.innerHTML = "";
        channelList().forEach(function (ch) {
            var label = document.createElement("label");
            var box = document.createElement("input");
            box.type = "checkbox";
            box.id = "ipc-ch-" + ch;
            box.value = String(ch);
            box.checked = ticked.indexOf(ch) >= 0;
            label.appendChild(box);
            label.appendChild(document.createTextNode(kt.channelName(ch)));
            checks.appendChild(label);
        });
    }

    function selectedIpcChannels() {
        var boxes = document.querySelectorAll("#ipc-channels input:checked");
        var list = [];
        for (var i = 0; i < boxes.length; ++i)
            list.push(Number(boxes[i].value));
        return list;
    }

    function baseName(path) {
        var parts = String(path).split(/[\\/]/);
        return parts[parts.length - 1];
    }

    // ---- panels ----

    function showPanel(name) {
        if (name === state.panel && $("panel-" + name).classList.contains("current"))
            return;
        // The picture runs only while its panel is shown.
        if (state.panel === "live" && name !== "live")
            stopLive();
        state.panel = name;
        var panels = document.querySelectorAll(".panel");
        for (var i = 0; i < panels.length; ++i)
            panels[i].classList.toggle("current", panels[i].id === "panel-" + name);
        var buttons = document.querySelectorAll("#menu button");
        for (var j = 0; j < buttons.length; ++j)
            buttons[j].classList.toggle("current", buttons[j].getAttribute("data-panel") === name);
        if (name === "live" && state.liveChannel >= 0)
            startLive(state.liveChannel, state.liveStream);
    }

    // The parameter pages open their panel through this.
    kt.showPanel = showPanel;

    // ---- information ----

    function showLoginInfo(info) {
        kt.loginInfo = info;
        ["DeviceName", "DeviceType", "DevVer", "SerialNumber", "MacAddr", "ChannelNum", "AlarmInNum",
         "AlarmOutNum"].forEach(function (key) {
            kt.setText("info-" + key, info[key]);
        });
        var count = Number(info.ChannelNum);
        if (count > 0 && count <= 256 && count !== kt.channelCount) {
            kt.channelCount = count;
            fillChannels();
        }
    }

    // The program's login states, by the sub type it sends them under.
    var loginStateTexts = {
        2: "conn_offline", 3: "conn_unknown_error", 104: "conn_wrong_password", 106: "conn_no_right",
        107: "conn_ip_filtered", 108: "conn_max_users", 110: "conn_user_disabled", 111: "conn_change_password",
        112: "conn_logged_out", 113: "conn_locked"
    };

    function loginStateText(subType) {
        return kt.text(loginStateTexts[subType] || "conn_unknown_error");
    }

    function timeOfDay(date) {
        return pad(date.getHours()) + ":" + pad(date.getMinutes()) + ":" + pad(date.getSeconds());
    }

    // While the device is not connected its status stays as last seen,
    // marked as not current, until the program's next login answer.
    function markStatusCurrent(current) {
        $("panel-status").classList.toggle("not-current", !current);
        if (current)
            kt.setText("status-not-current", "");
        else if (state.statusAt)
            kt.setText("status-not-current", kt.text("status_not_current").replace("%1", timeOfDay(state.statusAt)));
        else
            kt.setText("status-not-current", kt.text("status_offline_never"));
    }

    kt.on(MsgUserLoginEvent, function (subType, data) {
        if (subType === 101) {
            if (data && data.LoginRsp && typeof data.LoginRsp === "object")
                showLoginInfo(data.LoginRsp);
            kt.setText("conn-state", kt.text("conn_online"));
            markStatusCurrent(true);
            return;
        }
        kt.setText("conn-state", kt.text("conn_state") + ": " + loginStateText(subType));
        markStatusCurrent(false);
    });

    // ---- status ----

    // A report's time stamp "yyyy-MM-dd-hh-mm-ss" as "yyyy-MM-dd hh:mm:ss";
    // anything else as it came.
    function reportTime(stamp) {
        var parts = /^(\d{4}-\d{2}-\d{2})-(\d{2})-(\d{2})-(\d{2})$/.exec(String(stamp || ""));
        return parts ? parts[1] + " " + parts[2] + ":" + parts[3] + ":" + parts[4] : String(stamp || "");
    }

    // The disks by number and state; a slot without a disk is left out.
    var diskStateTexts = { 1: "disk_normal", 2: "disk_unformatted", 4: "disk_error", 5: "disk_full" };

    function diskList(states) {
        if (!Array.isArray(states))
            return "";
        var disks = [];
        states.forEach(function (state, i) {
            if (state === 0 || state === 3)
                return;
            disks.push(kt.text("disk_number").replace("%1", String(i + 1)) + ": "
                       + kt.text(diskStateTexts[state] || "disk_abnormal"));
        });
        return disks.length > 0 ? disks.join(", ") : kt.text("disk_none");
    }

    // Channels of a status mask by number: names would not fit a line.
    function channelsOfMask(mask) {
        var list = [];
        for (var i = 0; i < 32; ++i) {
            if ((Number(mask) >>> i) & 1)
                list.push(kt.text("channel_prefix") + (i + 1));
        }
        return list.length ? list.join(", ") : "-";
    }

    function refreshStatus() {
        kt.post(MainMsgSimpleCmd, 0, { CmdMainType: MsgStatusRequest, CmdSubType: MsgRemoteCHStatusReq });
        kt.post(MainMsgSimpleCmd, 0, { CmdMainType: MsgStatusRequest, CmdSubType: MsgDevAllStatusReq });
    }

    function showDeviceStatus(data) {
        kt.setText("st-time", reportTime(data.AlarmTime));
        kt.setText("st-record", channelsOfMask(data.RecordStatus));
        kt.setText("st-motion", channelsOfMask(data.MotionStatus));
        kt.setText("st-io", channelsOfMask(data.IOStatus));
        kt.setText("st-vloss", channelsOfMask(data.VLossStatus));
        kt.setText("st-disks", diskList(data.HddStatus));
    }

    function yesNo(value) {
        return kt.text(value ? "status_yes" : "status_no");
    }

    function showChannelStatus(list) {
        var rows = $("status-channel-rows");
        rows.innerHTML = "";
        var names = [];
        list.forEach(function (channel, i) {
            var name = channel && typeof channel.CurChnName === "string" ? channel.CurChnName : "";
            names.push(name);
            var row = document.createElement("tr");
            var cells = [String(i + 1), name, channel.CurChnState ? kt.text("status_online") : kt.text("status_offline"),
                         yesNo(channel.RecState), yesNo(channel.MDState), yesNo(channel.VLossState)];
            var ids = ["stch-no-", "stch-name-", "stch-state-", "stch-rec-", "stch-md-", "stch-vloss-"];
            cells.forEach(function (text, c) {
                var cell = document.createElement("td");
                cell.id = ids[c] + i;
                cell.textContent = text;
                row.appendChild(cell);
            });
            rows.appendChild(row);
        });
        kt.channelNames = names;
        if (kt.channelCount === 0 && list.length > 0 && list.length <= 256)
            kt.channelCount = list.length;
        fillChannels();
    }

    // A channel's connection state as the device reports it: 2 online, 3
    // connecting, 6 asleep, -1 offline; a number without a meaning is shown
    // as a state number rather than bare.
    function channelStateText(status) {
        var words = { "2": "status_online", "3": "status_connecting", "6": "status_asleep", "-1": "status_offline" };
        var number = Number(status);
        if (Object.prototype.hasOwnProperty.call(words, String(number)))
            return kt.text(words[String(number)]);
        return kt.text("status_number").replace("%1", String(status));
    }

    kt.on(MsgStatusEvent, function (subType, data) {
        state.statusAt = new Date();
        if (subType === MsgDevAllStatusReq && data && typeof data === "object")
            showDeviceStatus(data);
        else if (subType === MsgRemoteCHStatusReq && Array.isArray(data))
            showChannelStatus(data);
        else if (subType === MsgDevStatReport && data && typeof data === "object") {
            var report = data.Data && typeof data.Data === "object" ? data.Data : data;
            kt.setText("st-report", kt.channelName(Number(report.Channel)) + ": " + channelStateText(report.Status));
        }
    });

    // The channel table as a workbook: a heading row, then one row per
    // channel (channel, name, state).
    function exportStatus() {
        if (!state.folder) {
            state.exportWhenFolder = true;
            chooseFolder();
            return;
        }
        var rows = [{ time: kt.text("label_channel"), oper: kt.text("status_name"), info: kt.text("status_state") }];
        var cells = document.querySelectorAll("#status-channel-rows tr");
        for (var i = 0; i < cells.length; ++i) {
            var td = cells[i].getElementsByTagName("td");
            rows.push({ time: td[0].textContent, oper: td[1].textContent,
                        info: td[2].textContent + ", " + td[3].textContent });
        }
        kt.setText("status-export-result", kt.text("result_waiting"));
        kt.post(MainMsgExportEXCEL, 0, { Path: state.folder, FileName: "channel_status.xlsx", FileData: rows,
                                         FileRow: rows.length, FileCol: 3, ExcelType: EXCEL_TIME_OPER_INFO });
    }

    kt.on(MainExportEXCELEvent, function (subType, data) {
        kt.setText("status-export-result", okText(data && data.Code === 0));
    });

    function pad(n) {
        return (n < 10 ? "0" : "") + n;
    }

    function logTime(date, hour, minute, second) {
        return { time: { year: date.getFullYear(), month: date.getMonth() + 1, day: date.getDate(),
                         hour: hour, minute: minute, second: second } };
    }

    // Today's device log, all kinds, answered in parts.
    function queryLog() {
        var today = new Date();
        state.logRows = 0;
        showWaiting("log-count");
        kt.post(MainMsgJsonAsync, 0, { param: { msgType: "LOG_getlogInfo", data: {
            StartTime: logTime(today, 0, 0, 0), EndTime: logTime(today, 23, 59, 59), MainType: 255, SubType: 255 } } });
    }

    kt.on(MsgRemoteSyncEvent, function (subType, data) {
        // The program's failure answer: the query never got its answer.
        if (data && typeof data === "object" && data.Code !== undefined && !data.data) {
            showDone("log-count", false);
            return;
        }
        if (!data || typeof data !== "object" || !data.data)
            return;
        if (Array.isArray(data.data.logInfo))
            state.logRows += data.data.logInfo.length;
        showResult("log-count", kt.text("log_rows") + " " + state.logRows
                   + (data.data.SendOver === 1 ? "" : " …"), false);
    });

    // ---- live picture ----

    function pictureUrl(channel, stream) {
        return kt.start.streamUrl + "?ch=" + channel + ",streamType=" + stream
            + ",w=300,h=250,t=" + Date.now() + ",end";
    }

    function startLive(channel, stream) {
        if (!kt.start || !kt.start.streamUrl || !(channel >= 0))
            return;
        state.liveChannel = channel;
        state.liveStream = stream;
        $("live-picture").src = pictureUrl(channel, stream);
    }

    function stopLive() {
        var picture = $("live-picture");
        if (picture.getAttribute("src")) {
            picture.removeAttribute("src");
            kt.send({ msgID: WEB_VIDEOCLOSE });
        }
    }

    kt.onEvent(2, function (data) {
        if (!data || data.timestamp === undefined)
            return;
        // Microseconds since 1970 as decimal text; the clock reads it as
        // the device's wall-clock time.
        var micro = String(data.timestamp);
        var date = new Date(Number(micro.length > 3 ? micro.slice(0, -3) : "0"));
        kt.setText("live-time", isNaN(date.getTime()) ? micro
            : date.getUTCFullYear() + "-" + pad(date.getUTCMonth() + 1) + "-" + pad(date.getUTCDate()) + " "
              + pad(date.getUTCHours()) + ":" + pad(date.getUTCMinutes()) + ":" + pad(date.getUTCSeconds()));
    });

    // ---- tests ----

    function mailTest() {
        var auto = $("mail-auto").checked;
        var data = {
            SSLSwitch: $("mail-ssl").checked ? 1 : 0,
            Port: Number($("mail-port").value) || 0,
            SMTP: auto ? "Auto" : $("mail-smtp").value,
            username: auto ? "Auto" : $("mail-user").value,
            SendEmailPW: auto ? "Auto" : $("mail-password").value,
            SendEmail: $("mail-sender").value,
            RecvEmail: $("mail-receiver").value,
            TestType: 1,
            StopTest: 0
        };
        showWaiting("mail-result");
        kt.post(MainMsgRemoteTest, SubMsgEmailTestNew, { RemoteTestData: data });
    }

    function mailAutoChanged() {
        var auto = $("mail-auto").checked;
        ["mail-smtp", "mail-user", "mail-password"].forEach(function (id) { $(id).disabled = auto; });
    }

    // The device's e-mail test result: "RetVal" 0 when the mail went, with
    // the device's own words in "RetMsg". The program's {"Code": 3} says the
    // test got no result (the device offline, refusing or silent).
    kt.on(MsgRemoteTestEvent, function (subType, data) {
        if (subType === SubMsgSendActivateFile) {
            showDone("cloud-result", !!(data && data.Code === 0));
            return;
        }
        var answered = data && typeof data === "object" && typeof data.RetVal === "number";
        var success = answered && data.RetVal === 0;
        var words = answered && typeof data.RetMsg === "string" ? data.RetMsg.trim() : "";
        showResult("mail-result", kt.text("mail_result") + " " + okText(success) + (words ? " (" + words + ")" : ""),
                   !success);
    });

    function readAiParams() {
        kt.post(MainMsgAlarmParam, 0, { msgType: "getAlarmParam",
                                        data: { Channel: [Number($("ai-channel").value) || 0] } });
    }

    kt.on(MsgAlarmParamConRet, function (subType, data) {
        kt.setText("ai-link", okText(data && data.ConStatus === true));
    });

    kt.on(MsgAlarmParamData, function (subType, data) {
        var result = data && typeof data === "object" ? data.result : undefined;
        kt.setText("ai-result", okText(result === "success" || result === 0));
    });

    // ---- upgrades ----

    function upgradeStart() {
        if (!state.upgradeFile) {
            kt.setText("upgrade-state", kt.text("upgrade_choose_first"));
            return;
        }
        $("upgrade-progress").value = 0;
        kt.setText("upgrade-percent", "0%");
        kt.post(MainMsgRemoteUpgrade, SubMsgStartUpgrade, { FilePath: state.upgradeFile, Filetype: 0,
                                                           Channelmask: 0, time_sleep: 0 });
    }

    function showUpgradeProgress(data) {
        var percent = -1;
        if (data.status === "upgrade ok")
            percent = 100;
        else if (typeof data.percent === "number" && data.percent >= 0)
            percent = Math.min(100, data.percent);
        if (percent >= 0) {
            $("upgrade-progress").value = percent;
            kt.setText("upgrade-percent", percent + "%");
        }
        if (typeof data.status === "string" && data.status !== "percent")
            kt.setText("upgrade-state", data.status);
    }

    kt.on(MsgRemoteUpgradeEvent, function (subType, data) {
        if (!data || typeof data !== "object")
            return;
        switch (subType) {
        case SubMsgGetUpgradeFile:
            if (typeof data.Data === "string" && data.Data !== "-1") {
                state.upgradeFile = data.Data;
                kt.setText("upgrade-file", data.Data);
            }
            break;
        case SubMsgStartUpgrade:
            // The start's own answer carries Code 3; progress Code 0.
            if (data.Code === 0)
                showUpgradeProgress(data);
            else
                kt.setText("upgrade-state", data.status ? kt.text("upgrade_running") : okText(false));
            break;
        case SubMsgStopUpgrade:
            kt.setText("upgrade-state", kt.text(data.Code === 0 ? "upgrade_stopped" : "result_failed"));
            break;
        case SubMsgGetActivateKey:
            if (typeof data.Data === "string" && data.Data !== "-1") {
                state.accountFile = data.Data;
                kt.setText("cloud-account-path", data.Data);
            }
            break;
        case SubMsgGetActivateFile:
            // Only the key's identifier is shown; the secret stays out of the page.
            kt.setText("cloud-key-id", data.Data && data.Data.AWSAccessKeyId ? data.Data.AWSAccessKeyId
                                                                               : okText(data.Code === 0));
            break;
        case SubMsgSendActivateFile:
            if (typeof data === "object" && data.Code !== undefined)
                showDone("cloud-result", data.Code === 0);
            break;
        }
    });

    function cloudSend() {
        var info = kt.loginInfo || {};
        showWaiting("cloud-result");
        kt.post(MainMsgRemoteUpgrade, SubMsgSendActivateFile, { ID: info.DeviceID || 0, Data: {
            EndPoint: $("cloud-endpoint").value, CertPem: $("cloud-cert").value,
            PrivateKey: $("cloud-key").value, ThingName: $("cloud-thing").value } });
    }

    // ---- files ----

    function chooseFolder() {
        kt.post(MainMsgRemoteParamBackup, SubMsgGetParamFile, {});
    }

    kt.on(MsgRemoteParamBackupEvent, function (subType, data) {
        if (!data || data.Code !== 0 || typeof data.Path !== "string") {
            state.exportWhenFolder = false;
            return;
        }
        if (subType === SubMsgGetParamFile) {
            state.folder = data.Path;
            kt.setText("files-folder", data.Path);
            if (state.exportWhenFolder) {
                state.exportWhenFolder = false;
                exportStatus();
            }
        } else if (subType === SubMsgSetParamFile) {
            state.file = data.Path;
            kt.setText("files-file", data.Path);
        }
    });

    function ipcExport() {
        var channels = selectedIpcChannels();
        if (!channels.length || !state.folder) {
            kt.setText("ipc-result", kt.text(state.folder ? "ipc_choose_channels" : "files_choose_folder"));
            return;
        }
        var names = channels.map(function (ch) { return "ipcParamPage_" + kt.channelName(ch); });
        showWaiting("ipc-result");
        kt.post(MainMsgImExportParam, SubMsgExportParam, { data: { Channel: channels, filePath: state.folder,
                                                                   fileName: names } });
    }

    function ipcImport() {
        var channels = selectedIpcChannels();
        if (!channels.length || !state.file) {
            kt.setText("ipc-result", kt.text(state.file ? "ipc_choose_channels" : "files_choose_file"));
            return;
        }
        showWaiting("ipc-result");
        kt.post(MainMsgImExportParam, SubMsgImportParam, { data: { filePath: state.file,
                                                                   fileName: baseName(state.file), ChArr: channels } });
    }

    kt.on(MainMsgImExportEvent, function (subType, data) {
        if (!data || typeof data !== "object")
            return;
        if (data.Code !== undefined && data.Exporting === undefined && data.Success === undefined
            && data.Status === undefined) {
            showDone("ipc-result", data.Code === 0);
            return;
        }
        if (subType === SubMsgExportParam) {
            if (Array.isArray(data.Exporting)) {
                kt.setText("ipc-result", kt.text("ipc_exporting") + " " + data.Exporting.map(kt.channelName).join(", "));
            } else if (Array.isArray(data.Success) && Array.isArray(data.Failed)) {
                kt.setText("ipc-result", kt.text("ipc_done") + " " + data.Success.length + ", "
                           + kt.text("result_failed") + " " + data.Failed.length);
            }
        } else if (subType === SubMsgImportParam && Array.isArray(data.Status)) {
            var good = data.Status.filter(function (s) { return s === 0; }).length;
            showResult("ipc-result", kt.text("ipc_done") + " " + good + ", "
                       + kt.text("result_failed") + " " + (data.Status.length - good), good < data.Status.length);
        }
    });

    // ---- size of the program's web area ----

    kt.on(MsgPageSizeEvent, function (subType, data) {
        if (data && data.width > 0 && data.height > 0)
            document.documentElement.setAttribute("data-area", data.width + "x" + data.height);
    });

    // ---- start ----

    function wire() {
        var buttons = document.querySelectorAll("#menu button[data-panel]");
        for (var i = 0; i < buttons.length; ++i) {
            buttons[i].addEventListener("click", function (event) {
                showPanel(event.currentTarget.getAttribute("data-panel"));
            });
        }
        on("btn-open-url", function () {
            var url = $("open-url-text").value.trim();
            if (url)
                kt.send({ msgID: WEB_OPENURL, Url: url });
        });
        on("btn-status-refresh", refreshStatus);
        on("btn-status-export", exportStatus);
        on("btn-log-query", queryLog);
        on("btn-live-start", function () {
            startLive(Number($("live-channel").value), Number($("live-stream").value));
        });
        on("btn-live-stop", function () {
            state.liveChannel = -1;
            stopLive();
        });
        on("btn-mail-test", mailTest);
        $("mail-auto").addEventListener("change", mailAutoChanged);
        mailAutoChanged();
        on("btn-ai-read", readAiParams);
        on("btn-upgrade-choose", function () { kt.post(MainMsgRemoteUpgrade, SubMsgGetUpgradeFile, { FilePath: "" }); });
        on("btn-upgrade-start", upgradeStart);
        on("btn-upgrade-stop", function () { kt.post(MainMsgRemoteUpgrade, SubMsgStopUpgrade, {}); });
        on("btn-upgrade-online", function () { kt.send({ msgID: MainMsgAutoUpgrade }); });
        on("btn-cloud-account", function () {
            kt.post(MainMsgRemoteUpgrade, SubMsgGetActivateKey, { Filetype: "csv" });
        });
        on("btn-cloud-read", function () {
            kt.post(MainMsgRemoteUpgrade, SubMsgGetActivateFile, { FilePath: state.accountFile });
        });
        on("btn-cloud-send", cloudSend);
        on("btn-files-folder", chooseFolder);
        on("btn-files-file", function () { kt.post(MainMsgRemoteParamBackup, SubMsgSetParamFile, {}); });
        on("btn-ipc-export", ipcExport);
        on("btn-ipc-import", ipcImport);
    }

    kt.whenReady(function (start) {
        kt.setText("info-user", start.user);
        // The brand's token is the program's key, not a name to show.
        kt.setText("info-client", kt.text("client_product"));
        fillChannels();
    });

    function loadPanels() {
        var request = new XMLHttpRequest();
        request.open("GET", "../common/html/panels.html");
        request.onload = function () {
            $("kt-app").innerHTML = request.responseText;
            wire();
            showPanel("info");
            kt.open();
        };
        request.send();
    }

    if (document.readyState === "loading")
        document.addEventListener("DOMContentLoaded", loadPanels);
    else
        loadPanels();
})();
