// The whole-device parameter backup of the maintenance pages: Export writes
// the device's parameters to a file the operator names in the program's save
// dialog; Import, once the operator has picked a file and confirmed that it
// replaces the device's parameters, sends that file to the device. A busy
// bar runs from the request to the answer; the result line says in words
// what happened.
(function () {
    "use strict";

    var BACKUP_PAGE = 161121;
    var MsgGetAndSetParamEvent = 5;
    var MainMsgRemoteParamBackup = 54;
    var MsgRemoteParamBackupEvent = 54;
    var SubMsgSetParamFile = 56;
    var EXPORT_TYPE = 900;
    var IMPORT_TYPE = 2000;

    // The page's words are the maintenance descriptions' labels.
    function word(name) {
        return ktForms.label(name);
    }

    function baseName(path) {
        var parts = String(path).split(/[\\/]/);
        return parts[parts.length - 1];
    }

    var page = {
        root: null,
        // "idle", "exporting", "choosing", "confirming", "importing"
        step: "idle",
        file: "",
        failed: false,
        text: ""
    };

    function element(tag, id, text) {
        var node = document.createElement(tag);
        if (id)
            node.id = id;
        if (text !== undefined)
            node.textContent = text;
        return node;
    }

    function byId(id) {
        return page.root ? page.root.querySelector("#" + id) : null;
    }

    function show() {
        if (!page.root)
            return;
        var busy = page.step === "exporting" || page.step === "importing";
        byId("backup-busy").hidden = !busy;
        byId("backup-confirm").hidden = page.step !== "confirming";
        byId("backup-confirm-file").textContent = page.file;
        byId("btn-backup-export").disabled = page.step !== "idle";
        byId("btn-backup-import").disabled = page.step !== "idle";
        var state = byId("backup-state");
        state.textContent = page.text;
        state.className = page.failed ? "failed" : "";
    }

    function report(text, failed) {
        page.step = "idle";
        page.text = text;
        page.failed = !!failed;
        show();
    }

    function startExport() {
        if (page.step !== "idle")
            return;
        page.step = "exporting";
        page.text = word("mnt_backup_exporting");
        page.failed = false;
        show();
        // The program asks where the file goes.
        kt.requestParam(BACKUP_PAGE, EXPORT_TYPE, 0, JSON.stringify({ filePath: "", fileName: "" }), false);
    }

    function chooseImport() {
        if (page.step !== "idle")
            return;
        page.step = "choosing";
        page.text = word("mnt_backup_choosing");
        page.failed = false;
        show();
        kt.post(MainMsgRemoteParamBackup, SubMsgSetParamFile, {});
    }

    function confirmImport() {
        if (page.step !== "confirming")
            return;
        page.step = "importing";
        page.text = word("mnt_backup_importing");
        show();
        kt.requestParam(BACKUP_PAGE, IMPORT_TYPE, 1,
                        JSON.stringify({ filePath: page.file, fileName: baseName(page.file) }), false);
    }

    function cancelImport() {
        if (page.step === "confirming")
            report(word("mnt_backup_cancelled"), false);
    }

    function exported(data) {
        if (data.ParamData !== "suc") {
            report(word("mnt_backup_export_failed"), true);
            return;
        }
        if (typeof data.File !== "string" || !data.File) {
            report(word("mnt_backup_export_done_here"), false);
            return;
        }
        var text = word("mnt_backup_export_done") + " " + data.File;
        if (typeof data.Size === "number")
            text += " (" + data.Size + " " + word("mnt_backup_bytes") + ")";
        report(text + ".", false);
    }

    function imported(data) {
        var answer = data.ParamData;
        if (answer && answer.result === 1)
            report(word("mnt_backup_import_done") + " " + page.file + ".", false);
        else if (answer && answer.reason === "tooLarge")
            report(word("mnt_backup_too_large"), true);
        else
            report(word("mnt_backup_import_failed"), true);
    }

    function onParam(subType, data) {
        if (!data || data.Page !== BACKUP_PAGE)
            return;
        if (subType === 0 && page.step === "exporting")
            exported(data);
        else if (subType === 1 && page.step === "importing")
            imported(data);
    }

    function onFile(subType, data) {
        if (subType !== SubMsgSetParamFile || page.step !== "choosing")
            return;
        if (!data || data.Code !== 0 || typeof data.Path !== "string" || !data.Path) {
            report(word("mnt_backup_no_file"), false);
            return;
        }
        page.file = data.Path;
        page.step = "confirming";
        page.text = "";
        show();
    }

    var listening = false;

    // A plain button of the page with its words and what a click does.
    function button(id, wordName, onClick) {
        var made = element("button", id, word(wordName));
        made.type = "button";
        made.addEventListener("click", onClick);
        return made;
    }

    function build(area) {
        area.textContent = "";
        var root = element("div", "backup-page");
        root.appendChild(element("p", "backup-intro", word("mnt_backup_intro")));
        var buttons = element("div", "backup-buttons");
        buttons.appendChild(button("btn-backup-export", "mnt_backup_export", startExport));
        buttons.appendChild(button("btn-backup-import", "mnt_backup_import", chooseImport));
        root.appendChild(buttons);

        var confirm = element("div", "backup-confirm");
        confirm.appendChild(element("p", "backup-confirm-text", word("mnt_backup_confirm")));
        confirm.appendChild(element("p", "backup-confirm-file"));
        confirm.appendChild(button("btn-backup-confirm", "mnt_backup_confirm_yes", confirmImport));
        confirm.appendChild(button("btn-backup-cancel", "mnt_backup_confirm_no", cancelImport));
        root.appendChild(confirm);

        var busy = element("progress", "backup-busy");
        root.appendChild(busy);
        root.appendChild(element("div", "backup-state"));
        area.appendChild(root);
        page.root = root;
        show();
    }

    window.ktForms = window.ktForms || {};
    window.ktForms.custom = window.ktForms.custom || {};
    window.ktForms.custom.backup = function (area) {
        if (!listening && typeof kt !== "undefined") {
            listening = true;
            kt.listen(MsgGetAndSetParamEvent, onParam);
            kt.listen(MsgRemoteParamBackupEvent, onFile);
        }
        // An answer still on its way when the page is opened again is shown.
        build(area);
    };
})();
