// The parameter pages of the built-in page set, drawn from their
// descriptions (../common/forms/): one menu entry per group, a page list
// per group, and for the chosen page a form of its fields read from the
// device and written back in the form the device sent them.
var ktForms = (function () {
    "use strict";

    var MsgUserLoginEvent = 0;
    var MsgGetAndSetParamEvent = 5;
    var LOGIN_DONE = 101;
    var GROUPS = ["system", "network", "image", "record", "alarm", "analysis", "maintenance"];

    var self = {
        ready: false,
        custom: {},
        // An answer the host never sends still ends in words; the host ends
        // a silent request itself well before this.
        answerTimeoutMs: 45000
    };

    var OWN_FOLDER = "../common/forms/";
    var generation = 0;      // a newer load drops the answers of an older one
    var files = [];          // the descriptions loaded, in index order
    var labels = {};         // label name -> text
    var online = true;

    var cur = {
        page: null,          // the description shown
        answer: null,        // the answer as read
        work: null,          // the answer with the operator's edits
        range: null,         // the answer of the page's range read
        index: 0,            // the record shown
        bad: {},             // field id -> label of a value that may not be sent
        typed: {},           // password fields typed, by record and key
        pending: "",         // "read", "range", "save" or ""
        timer: 0,
        busy: false,
        done: false,
        failed: false,
        text: "",
        afterSave: false
    };

    // ---- loading ----

    function fetchText(url, done) {
        var request = new XMLHttpRequest();
        try {
            request.open("GET", url);
        } catch (e) {
            done(null);
            return;
        }
        request.onload = function () {
            var ok = (request.status === 0 || request.status === 200) && request.responseText;
            done(ok ? request.responseText : null);
        };
        request.onerror = function () { done(null); };
        request.send();
    }

    function fetchJson(url, done) {
        fetchText(url, function (text) {
            var value = null;
            try {
                value = text ? JSON.parse(text) : null;
            } catch (e) {
                value = null;
            }
            done(value);
        });
    }

    function readTable(text, into, keep) {
        if (!text)
            return;
        var xml = new DOMParser().parseFromString(text, "application/xml");
        var strings = xml.getElementsByTagName("string");
        for (var i = 0; i < strings.length; ++i) {
            var name = strings[i].getAttribute("name");
            if (name && (!keep || !Object.prototype.hasOwnProperty.call(into, name)))
                into[name] = strings[i].textContent;
        }
    }

    // A table in English, then the operator's language over it.
    function loadTable(folder, name, code, done) {
        fetchText(folder + name + ".ENU.xml", function (english) {
            readTable(english, labels, false);
            if (code === "ENU") {
                done();
                return;
            }
            fetchText(folder + name + "." + code + ".xml", function (own) {
                readTable(own, labels, false);
                done();
            });
        });
    }

    function inSequence(items, step, done) {
        var i = 0;
        (function next() {
            if (i >= items.length) {
                done();
                return;
            }
            step(items[i++], next);
        })();
    }

    // Loads the descriptions of a folder (the page set's own by default) and
    // draws the menu; a file that does not load is left out.
    // The renderer's own words always come from the page set's folder.
    self.load = function (folder, done) {
        var from = folder || OWN_FOLDER;
        var loading = ++generation;
        var current = function () { return loading === generation; };
        self.ready = false;
        var loaded = [];
        labels = {};
        var code = kt.start && /^[A-Z]{3}$/.test(String(kt.start.defaultLg)) ? String(kt.start.defaultLg) : "ENU";
        loadTable(OWN_FOLDER, "common", code, function () {
            fetchJson(from + "index.json", function (index) {
                var names = index && Array.isArray(index.files) ? index.files : [];
                inSequence(names, function (name, next) {
                    fetchJson(from + name + ".json", function (file) {
                        if (!current())
                            return;
                        if (!file || typeof file !== "object" || !Array.isArray(file.pages)) {
                            next();
                            return;
                        }
                        loaded.push(file);
                        loadTable(from, name, code, next);
                    });
                }, function () {
                    if (!current())
                        return;
                    files = loaded;
                    self.ready = true;
                    drawMenu();
                    if (done)
                        done();
                });
            });
        });
    };

    function word(name) {
        if (Object.prototype.hasOwnProperty.call(labels, name))
            return labels[name];
        return name ? String(name) : "";
    }

    // A label of the descriptions' tables, for the pages of their own.
    self.label = word;

    // ---- which pages ----

    function allowed(page) {
        if (!page || typeof page.page !== "number" || page.hidden)
            return false;
        var caps = kt.start && kt.start.caps;
        if (!page.needs || !caps || typeof caps !== "object")
            return true;
        var cap = caps[page.needs];
        return cap === true || (typeof cap === "number" && cap > 0);
    }

    function pagesOf(group) {
        var list = [];
        files.forEach(function (file) {
            if (file.group !== group)
                return;
            file.pages.forEach(function (page) {
                if (allowed(page))
                    list.push(page);
            });
        });
        return list;
    }

    function findPage(number) {
        for (var f = 0; f < files.length; ++f) {
            for (var p = 0; p < files[f].pages.length; ++p) {
                var page = files[f].pages[p];
                if (page.page === number && allowed(page))
                    return { page: page, group: files[f].group };
            }
        }
        return null;
    }

    self.groups = function () {
        var list = [];
        GROUPS.forEach(function (group) {
            var pages = pagesOf(group);
            if (pages.length)
                list.push({ group: group, title: word("frm_group_" + group),
                            pages: pages.map(function (p) { return { page: p.page, title: word(p.title) }; }) });
        });
        return list;
    };

    // ---- menu and page list ----

    var $ = function (id) { return document.getElementById(id); };

    function element(tag, className, text) {
        var e = document.createElement(tag);
        if (className)
            e.className = className;
        if (text !== undefined)
            e.textContent = text;
        return e;
    }

    function drawMenu() {
        var menu = $("menu");
        if (!menu)
            return;
        var old = menu.querySelectorAll("button[data-group]");
        for (var i = 0; i < old.length; ++i)
            old[i].parentNode.removeChild(old[i]);
        var before = $("menu-status");
        self.groups().forEach(function (group) {
            var button = element("button", "", group.title);
            button.id = "menu-forms-" + group.group;
            button.setAttribute("data-group", group.group);
            button.addEventListener("click", function () { showGroup(group.group); });
            menu.insertBefore(button, before);
        });
        kt.setText("btn-forms-read", word("frm_read"));
        kt.setText("btn-forms-save", word("frm_save"));
        kt.setText("btn-forms-copy", word("frm_copy"));
        kt.setText("btn-forms-copy-go", word("frm_copy_go"));
        kt.setText("forms-copy-title", word("frm_copy_to"));
    }

    function markMenu(group) {
        var buttons = document.querySelectorAll("#menu button");
        for (var i = 0; i < buttons.length; ++i)
            buttons[i].classList.toggle("current", buttons[i].getAttribute("data-group") === group);
    }

    var shownGroup = "";     // the group whose page list is shown

    function showGroup(group) {
        shownGroup = group;
        if (kt.showPanel)
            kt.showPanel("forms");
        markMenu(group);
        kt.setText("forms-group-title", word("frm_group_" + group));
        var list = $("forms-pages");
        list.innerHTML = "";
        var pages = pagesOf(group);
        pages.forEach(function (page) {
            var button = element("button", "", word(page.title));
            button.setAttribute("data-page", String(page.page));
            button.addEventListener("click", function () { self.open(page.page); });
            list.appendChild(button);
        });
        if (!cur.page || pagesOf(group).indexOf(cur.page) < 0) {
            if (pages.length)
                self.open(pages[0].page);
        } else {
            markPage();
        }
    }

    function markPage() {
        var buttons = document.querySelectorAll("#forms-pages button");
        for (var i = 0; i < buttons.length; ++i)
            buttons[i].classList.toggle("current", cur.page && buttons[i].getAttribute("data-page") === String(cur.page.page));
    }

    // ---- paths in a record ----

    function getPath(record, path) {
        var parts = String(path).split(".");
        var value = record;
        for (var i = 0; i < parts.length; ++i) {
            if (value === null || typeof value !== "object" || !(parts[i] in value))
                return undefined;
            value = value[parts[i]];
        }
        return value;
    }

    function setPath(record, path, value) {
        var parts = String(path).split(".");
        var holder = record;
        for (var i = 0; i < parts.length - 1; ++i) {
            if (holder === null || typeof holder !== "object")
                return false;
            holder = holder[parts[i]];
        }
        var last = parts[parts.length - 1];
        if (holder === null || typeof holder !== "object" || !(last in holder))
            return false;
        holder[last] = value;
        return true;
    }

    function copyOf(value) {
        return value === undefined ? undefined : JSON.parse(JSON.stringify(value));
    }

    function fieldId(field) {
        return "fld-" + String(field.key).replace(/\./g, "_");
    }

    // ---- records ----

    // The records of the answer: the answer itself, or the member the page
    // names ("records") when the answer holds more than its records.
    function records() {
        var held = cur.work;
        if (held && typeof held === "object" && !Array.isArray(held) && cur.page && typeof cur.page.records === "string")
            held = held[cur.page.records];
        if (Array.isArray(held))
            return held;
        return held && typeof held === "object" ? [held] : [];
    }

    function channelOf(record, i) {
        return record && typeof record.ch === "number" ? record.ch : i;
    }

    function recordIndexOfChannel(channel) {
        var list = records();
        for (var i = 0; i < list.length; ++i) {
            if (channelOf(list[i], i) === channel)
                return i;
        }
        return -1;
    }

    function shownRecord() {
        return records()[cur.index] || null;
    }

    function channelCount() {
        var caps = kt.start && kt.start.caps;
        if (kt.channelCount > 0)
            return kt.channelCount;
        if (caps && typeof caps.channels === "number" && caps.channels > 0)
            return caps.channels;
        return cur.page && cur.page.scope === "channel" ? records().length : 0;
    }

    // ---- result line ----

    function showState(text, failed) {
        cur.text = text;
        cur.failed = !!failed;
        var line = $("forms-state");
        if (line) {
            line.textContent = text;
            line.classList.toggle("failed", !!failed);
        }
    }

    function setBusy(busy) {
        cur.busy = busy;
        ["btn-forms-read", "btn-forms-save", "btn-forms-copy", "btn-forms-copy-go"].forEach(function (id) {
            if ($(id))
                $(id).disabled = busy;
        });
    }

    // ---- requests ----

    function send(kind, type, optType, data) {
        clearTimeout(cur.timer);
        cur.pending = kind;
        setBusy(true);
        var page = cur.page.page;
        cur.timer = setTimeout(function () {
            if (cur.pending === kind && cur.page && cur.page.page === page)
                answered(kind === "save" ? 1 : 0, kind === "save" ? { result: 0 } : "err");
        }, self.answerTimeoutMs);
        kt.requestParam(page, type, optType, data, false);
    }

    function readRequest(asked) {
        var read = asked && typeof asked === "object" ? asked : {};
        return { type: typeof read.type === "number" ? read.type : 1000,
                 data: read.data !== undefined ? JSON.stringify(read.data) : "" };
    }

    self.read = function () {
        if (!cur.page || cur.page.custom)
            return;
        // A page the device only takes: its form starts from the fields'
        // resting values, nothing is read.
        if (cur.page.read === false) {
            cur.answer = setOnlyRecord(cur.page);
            cur.work = copyOf(cur.answer);
            cur.bad = {};
            cur.typed = {};
            drawChooser();
            drawFields();
            finish(cur.afterSave ? word("frm_saved") : "", false);
            cur.afterSave = false;
            return;
        }
        cur.done = false;
        if (!cur.afterSave)
            showState(word("frm_reading"), false);
        var read = readRequest(cur.page.read);
        send("read", read.type, 0, read.data);
    };

    // Switches off, numbers at their lowest, texts empty.
    function setOnlyRecord(page) {
        var record = {};
        (page.fields || []).forEach(function (field) {
            var value = field.kind === "text" || field.kind === "password" || field.kind === "ip" ? ""
                      : field.kind === "number" && typeof field.min === "number" ? field.min : 0;
            var parts = String(field.key).split(".");
            var holder = record;
            for (var i = 0; i < parts.length - 1; ++i)
                holder = holder[parts[i]] = holder[parts[i]] || {};
            holder[parts[parts.length - 1]] = value;
        });
        return record;
    }

    function readRange() {
        var range = readRequest(cur.page.range);
        send("range", range.type, 0, range.data);
    }

    function answered(subType, data) {
        var kind = cur.pending;
        clearTimeout(cur.timer);
        cur.pending = "";
        if (kind === "read" && subType === 0) {
            var wasSave = cur.afterSave;
            cur.afterSave = false;
            if (data !== null && typeof data === "object" && (Array.isArray(data) || data.result === undefined)) {
                cur.answer = data;
                cur.work = copyOf(data);
                cur.bad = {};
                cur.typed = {};
                cur.range = null;
                if (cur.index >= records().length)
                    cur.index = 0;
                drawChooser();
                drawFields();
                if (cur.page.range) {
                    cur.afterSave = wasSave;
                    readRange();
                    return;
                }
                finish(wasSave ? word("frm_saved") : word("frm_read_done"), false);
            } else if (data !== null && typeof data === "object") {
                finish(word("frm_not_offered"), true);
            } else {
                // Values not read from the device are not written back.
                finish(word("frm_read_failed"), true);
            }
        } else if (kind === "range" && subType === 0) {
            var saved = cur.afterSave;
            cur.afterSave = false;
            cur.range = data !== null && typeof data === "object" ? data : null;
            drawFields();
            finish(saved ? word("frm_saved") : word("frm_read_done"), false);
        } else if (kind === "save" && subType === 1) {
            if (data && data.result === 1) {
                showState(word("frm_saved"), false);
                cur.afterSave = true;
                self.read();
            } else {
                // The operator's values stay on screen, as typed.
                finish(word("frm_save_failed"), true);
            }
        } else {
            cur.pending = kind;
        }
    }

    function finish(text, failed) {
        setBusy(false);
        cur.done = true;
        showState(text, failed);
    }

    // The panels and the forms share the parameter answers and the login
    // states: the forms listen beside the panels' handlers.
    kt.listen(MsgGetAndSetParamEvent, function (subType, data) {
        if (!data || !cur.page || data.Page !== cur.page.page || !cur.pending)
            return;
        answered(subType, data.ParamData);
    });

    kt.listen(MsgUserLoginEvent, function (subType) {
        online = subType === LOGIN_DONE;
        var panel = $("panel-forms");
        if (panel)
            panel.classList.toggle("not-current", !online);
        kt.setText("forms-not-current", online ? "" : word("frm_offline"));
    });

    // ---- checks before a save ----

    function limit(field, which, record) {
        if (typeof field[which] === "number")
            return field[which];
        var key = field[which + "Key"];
        if (typeof key !== "string")
            return undefined;
        var value = key.indexOf("@range.") === 0 ? getPath(cur.range, key.slice(7)) : getPath(record, key);
        return typeof value === "number" ? value : undefined;
    }

    function utf8Length(text) {
        return unescape(encodeURIComponent(text)).length;
    }

    function markBad(field, id, words) {
        if (words)
            cur.bad[cur.index + "|" + id] = words;
        else
            delete cur.bad[cur.index + "|" + id];
        var box = $(id);
        if (box)
            box.classList.toggle("invalid", !!words);
    }

    function outOfRange(field, record, value) {
        var min = limit(field, "min", record);
        var max = limit(field, "max", record);
        if (!isFinite(value) || Math.floor(value) !== value
            || (min !== undefined && value < min) || (max !== undefined && value > max)) {
            var span = min !== undefined && max !== undefined ? " (" + min + "–" + max + ")" : "";
            return word("frm_out_of_range").replace("%1", word(field.label)) + span;
        }
        return "";
    }

    function tooLong(field, text) {
        if (typeof field.max === "number" && utf8Length(text) > field.max)
            return word("frm_too_long").replace("%1", word(field.label)).replace("%2", String(field.max));
        return "";
    }

    // ---- values: from the record to the boxes and back ----

    function ipText(value) {
        if (typeof value === "string")
            return value;
        if (Array.isArray(value))
            return value.map(function (part) { return part && typeof part === "object" ? part.item : part; }).join(".");
        return "";
    }

    function ipValue(text, read) {
        var parts = String(text).trim().split(".");
        if (parts.length !== 4 || parts.some(function (p) { return !/^\d{1,3}$/.test(p) || Number(p) > 255; }))
            return undefined;
        var numbers = parts.map(Number);
        if (typeof read === "string")
            return numbers.join(".");
        return numbers.map(function (n, i) {
            return read[i] && typeof read[i] === "object" ? Object.assign(copyOf(read[i]), { item: n }) : n;
        });
    }

    function sameType(read, number) {
        if (typeof read === "boolean")
            return !!number;
        if (typeof read === "string")
            return String(number);
        return number;
    }

    function weekCell(day, field, slot) {
        if (!day || typeof day !== "object")
            return false;
        var word32 = slot < 32 ? day[field.lo] : day[field.hi];
        return ((Number(word32) >>> (slot % 32)) & 1) === 1;
    }

    function weekWord(read, bits) {
        return typeof read === "number" && read < 0 ? bits | 0 : bits >>> 0;
    }

    // What the operator sees in a field's boxes, as its JSON value; undefined
    // when it cannot be sent (reported by the field's mark).
    function boxValue(field, record) {
        var id = fieldId(field);
        var box = $(id);
        var read = getPath(record, field.key);
        if (!box || read === undefined)
            return undefined;
        switch (field.kind) {
        case "switch":
            return typeof read === "boolean" ? box.checked : (box.checked ? 1 : 0);
        case "number": {
            var n = Number(box.value);
            var wrong = box.value.trim() === "" ? word("frm_out_of_range").replace("%1", word(field.label))
                                                 : outOfRange(field, record, n);
            markBad(field, id, wrong);
            return wrong ? undefined : sameType(read, n);
        }
        case "choice": {
            var option = box.options[box.selectedIndex];
            return option ? option.frmValue : read;
        }
        case "text": {
            var long = tooLong(field, box.value);
            markBad(field, id, long);
            return long ? undefined : box.value;
        }
        case "password": {
            if (box.value === "") {
                markBad(field, id, "");
                return undefined;
            }
            var longer = tooLong(field, box.value);
            markBad(field, id, longer);
            cur.typed[cur.index + "|" + field.key] = !longer;
            return longer ? undefined : box.value;
        }
        case "ip": {
            var ip = ipValue(box.value, read);
            markBad(field, id, ip === undefined ? word("frm_bad_address").replace("%1", word(field.label)) : "");
            return ip;
        }
        case "channels": {
            var mask = 0;
            var boxes = box.querySelectorAll("input");
            for (var i = 0; i < boxes.length; ++i) {
                if (boxes[i].checked)
                    mask |= 1 << Number(boxes[i].value);
            }
            // Channels the page does not show keep their bits.
            var shown = boxes.length >= 32 ? 0xffffffff : ((1 << boxes.length) - 1);
            var bits = ((Number(read) & ~shown) | mask) >>> 0;
            return sameType(read, typeof read === "number" && read < 0 ? bits | 0 : bits);
        }
        case "week": {
            var days = copyOf(read);
            if (!Array.isArray(days))
                return undefined;
            var cells = box.querySelectorAll("td[data-slot]");
            var lo = [], hi = [];
            for (var c = 0; c < cells.length; ++c) {
                var d = Number(cells[c].getAttribute("data-day"));
                var s = Number(cells[c].getAttribute("data-slot"));
                if (!cells[c].classList.contains("on"))
                    continue;
                if (s < 32)
                    lo[d] = (lo[d] | 0) | (1 << s);
                else
                    hi[d] = (hi[d] | 0) | (1 << (s - 32));
            }
            days.forEach(function (day, i) {
                if (!day || typeof day !== "object" || i >= 7)
                    return;
                if (field.lo in day)
                    day[field.lo] = weekWord(day[field.lo], lo[i] | 0);
                // Hi holds 16 half hours; its other bits stay as read.
                if (field.hi in day)
                    day[field.hi] = weekWord(day[field.hi], (Number(day[field.hi]) & ~0xffff) | (hi[i] | 0));
            });
            return days;
        }
        default:
            return undefined;
        }
    }

    function editable(field) {
        return field.kind !== "readonly" && field.key !== "ch";
    }

    // A change by the operator goes into the held record at once, so that
    // another channel or entry and back shows it again.
    function changed(field) {
        var record = shownRecord();
        if (!record || !editable(field))
            return;
        var value = boxValue(field, record);
        if (value === undefined)
            return;
        setPath(record, field.key, value);
        // A value the device keeps once for all its records, sent in each:
        // every record carries the edit, whichever the device reads it from.
        if (field.shared) {
            records().forEach(function (other) {
                if (other !== record && getPath(other, field.key) !== undefined)
                    setPath(other, field.key, copyOf(value));
            });
        }
    }

    // ---- drawing ----

    function drawChooser() {
        var row = $("forms-chooser");
        var select = $("forms-channel");
        var scope = cur.page ? cur.page.scope : "device";
        select.innerHTML = "";
        var list = records();
        if (scope !== "channel" && scope !== "list") {
            row.hidden = true;
            return;
        }
        row.hidden = false;
        kt.setText("forms-channel-label", word(scope === "channel" ? "frm_channel" : "frm_entry"));
        list.forEach(function (record, i) {
            var option = element("option", "");
            option.value = String(i);
            if (scope === "channel") {
                option.textContent = kt.channelName(channelOf(record, i));
            } else {
                var name = cur.page.entryLabel ? getPath(record, cur.page.entryLabel) : undefined;
                option.textContent = name !== undefined && name !== "" ? String(name) : String(i + 1);
            }
            select.appendChild(option);
        });
        select.value = String(cur.index);
        $("btn-forms-copy").hidden = !(scope === "channel" && cur.page.copy && cur.page.save !== false);
    }

    function addOption(select, value, text) {
        var option = element("option", "", text);
        option.value = String(value);
        option.frmValue = value;
        select.appendChild(option);
        return option;
    }

    function weekGrid(field, days) {
        var table = element("table", "week");
        var paint = null;
        var head = element("tr");
        head.appendChild(element("th"));
        for (var h = 0; h < 48; h += 2) {
            var hour = element("th", "hour", String(h / 2));
            hour.colSpan = 2;
            head.appendChild(hour);
        }
        table.appendChild(head);
        var dayNames = ["frm_sun", "frm_mon", "frm_tue", "frm_wed", "frm_thu", "frm_fri", "frm_sat"];
        for (var d = 0; d < 7; ++d) {
            var row = element("tr");
            row.appendChild(element("th", "day", word(dayNames[d])));
            for (var s = 0; s < 48; ++s) {
                var cell = element("td", weekCell(days[d], field, s) ? "on" : "");
                cell.setAttribute("data-day", String(d));
                cell.setAttribute("data-slot", String(s));
                row.appendChild(cell);
            }
            table.appendChild(row);
        }
        // A click toggles a cell; a drag paints the cells it passes with the
        // state the first one took.
        table.addEventListener("mousedown", function (event) {
            var cell = event.target;
            if (!cell.hasAttribute || !cell.hasAttribute("data-slot"))
                return;
            event.preventDefault();
            paint = !cell.classList.contains("on");
            cell.classList.toggle("on", paint);
        });
        table.addEventListener("mouseover", function (event) {
            var cell = event.target;
            if (paint === null || !(event.buttons & 1) || !cell.hasAttribute || !cell.hasAttribute("data-slot"))
                return;
            cell.classList.toggle("on", paint);
        });
        var end = function () {
            if (paint === null)
                return;
            paint = null;
            changed(field);
        };
        table.addEventListener("mouseup", end);
        table.addEventListener("mouseleave", end);
        return table;
    }

    function fieldBox(field, record, value) {
        var id = fieldId(field);
        var box;
        switch (field.kind) {
        case "switch":
            box = element("input");
            box.type = "checkbox";
            box.checked = !!value;
            break;
        case "number":
            box = element("input", "short");
            box.type = "number";
            var min = limit(field, "min", record);
            var max = limit(field, "max", record);
            if (min !== undefined)
                box.min = String(min);
            if (max !== undefined)
                box.max = String(max);
            box.value = value === undefined ? "" : String(value);
            break;
        case "choice": {
            box = element("select");
            var found = false;
            if (typeof field.optionsKey === "string") {
                var texts = getPath(record, field.optionsKey);
                (Array.isArray(texts) ? texts : []).forEach(function (text, i) {
                    addOption(box, i, String(text !== null && typeof text === "object" && "item" in text ? text.item : text));
                });
            } else {
                (Array.isArray(field.options) ? field.options : []).forEach(function (option) {
                    addOption(box, option[0], word(option[1]));
                });
            }
            for (var i = 0; i < box.options.length; ++i) {
                if (box.options[i].frmValue === value || String(box.options[i].frmValue) === String(value)) {
                    box.selectedIndex = i;
                    box.options[i].frmValue = value;
                    found = true;
                    break;
                }
            }
            // A value that is not an option is offered as it stands, so that
            // a save without a change writes back what was read.
            if (!found && value !== undefined)
                box.selectedIndex = addOption(box, value, String(value)).index;
            break;
        }
        case "text":
            box = element("input");
            box.type = "text";
            box.value = value === undefined || value === null ? "" : String(value);
            break;
        case "password":
            box = element("input");
            box.type = "password";
            box.autocomplete = "new-password";
            box.placeholder = word("frm_unchanged");
            break;
        case "ip":
            box = element("input");
            box.type = "text";
            box.value = ipText(value);
            break;
        case "channels": {
            box = element("div", "checks");
            var count = channelCount();
            for (var ch = 0; ch < count && ch < 32; ++ch) {
                var label = element("label");
                var check = element("input");
                check.type = "checkbox";
                check.id = id + "-" + ch;
                check.value = String(ch);
                check.checked = ((Number(value) >>> ch) & 1) === 1;
                label.appendChild(check);
                label.appendChild(document.createTextNode(kt.channelName(ch)));
                box.appendChild(label);
            }
            break;
        }
        case "week":
            box = element("div", "week-box");
            box.appendChild(weekGrid(field, Array.isArray(value) ? value : []));
            break;
        default: {
            box = element("span", "value");
            var shown = value === undefined || value === null ? "" : value;
            box.textContent = typeof shown === "object" ? JSON.stringify(shown) : String(shown);
            break;
        }
        }
        box.id = id;
        if (editable(field) && field.kind !== "week") {
            box.addEventListener("change", function () { changed(field); });
            if (field.kind === "text" || field.kind === "password" || field.kind === "ip" || field.kind === "number")
                box.addEventListener("input", function () { changed(field); });
        }
        return box;
    }

    function drawFields() {
        var area = $("forms-area");
        area.innerHTML = "";
        var record = shownRecord();
        if (!record)
            return;
        (cur.page.fields || []).forEach(function (field) {
            var value = getPath(record, field.key);
            if (value === undefined || !field.key)
                return;
            if (field.section)
                area.appendChild(element("h3", "", word(field.section)));
            var row = element("div", "frm-row" + (field.kind === "week" ? " wide" : ""));
            var box = fieldBox(field, record, value);
            var label = element("label", "", word(field.label));
            if (box.tagName === "INPUT" || box.tagName === "SELECT")
                label.htmlFor = box.id;
            row.appendChild(label);
            var holder = element("div", "frm-value");
            holder.appendChild(box);
            if (field.unit)
                holder.appendChild(element("span", "unit", word(field.unit)));
            if (field.hint)
                holder.appendChild(element("div", "hint", word(field.hint)));
            row.appendChild(holder);
            area.appendChild(row);
        });
    }

    function drawCopyBox() {
        var box = $("forms-copy-channels");
        box.innerHTML = "";
        var shown = channelOf(shownRecord(), cur.index);
        records().forEach(function (record, i) {
            var ch = channelOf(record, i);
            if (ch === shown)
                return;
            var label = element("label");
            var check = element("input");
            check.type = "checkbox";
            check.id = "forms-copy-" + ch;
            check.value = String(ch);
            label.appendChild(check);
            label.appendChild(document.createTextNode(kt.channelName(ch)));
            box.appendChild(label);
        });
    }

    // ---- the page shown ----

    self.open = function (number) {
        var found = findPage(Number(number));
        if (!found)
            return false;
        clearTimeout(cur.timer);
        cur.page = found.page;
        cur.answer = cur.work = cur.range = null;
        cur.index = 0;
        cur.bad = {};
        cur.typed = {};
        cur.pending = "";
        cur.afterSave = false;
        cur.done = false;
        setBusy(false);
        // A page of another group brings its group's list with it.
        if (kt.showPanel && (!$("panel-forms").classList.contains("current") || shownGroup !== found.group))
            showGroup(found.group);
        markPage();
        kt.setText("forms-title", word(found.page.title));
        $("forms-area").innerHTML = "";
        $("forms-copy").hidden = true;
        $("forms-chooser").hidden = true;
        $("btn-forms-copy").hidden = true;
        var custom = typeof found.page.custom === "string";
        $("forms-buttons").hidden = custom;
        $("btn-forms-save").hidden = found.page.save === false;
        showState("", false);
        if (custom) {
            var build = self.custom[found.page.custom];
            if (typeof build === "function") {
                build($("forms-area"), found.page);
            } else {
                cur.done = true;
                showState(word("frm_not_offered"), true);
            }
            return true;
        }
        self.read();
        return true;
    };

    self.state = function () {
        var record = shownRecord();
        return { page: cur.page ? cur.page.page : 0,
                 channel: cur.page && cur.page.scope === "channel" ? channelOf(record, cur.index) : cur.index,
                 busy: cur.busy, done: cur.done, failed: cur.failed, text: cur.text };
    };

    // Shows another record of the answer held; nothing is read.
    function choose(index) {
        if (index < 0 || index >= records().length)
            return;
        cur.index = index;
        $("forms-channel").value = String(index);
        drawFields();
        if (!$("forms-copy").hidden)
            drawCopyBox();
    }

    self.choose = function (channelOrEntry) {
        var n = Number(channelOrEntry);
        choose(cur.page && cur.page.scope === "channel" ? recordIndexOfChannel(n) : n);
    };

    function fieldOf(key) {
        var fields = cur.page ? cur.page.fields || [] : [];
        for (var i = 0; i < fields.length; ++i) {
            if (fields[i].key === key)
                return fields[i];
        }
        return null;
    }

    self.value = function (key) {
        var field = fieldOf(key);
        var record = shownRecord();
        if (!field || !record)
            return undefined;
        var box = $(fieldId(field));
        if (!box)
            return undefined;
        switch (field.kind) {
        case "switch":
            return box.checked;
        case "choice": {
            var option = box.options[box.selectedIndex];
            return option ? option.frmValue : undefined;
        }
        case "channels":
        case "week":
            return boxValue(field, copyOf(record));
        case "readonly":
            return box.textContent;
        default:
            return box.value;
        }
    };

    self.set = function (key, value) {
        var field = fieldOf(key);
        var box = field ? $(fieldId(field)) : null;
        if (!box)
            return false;
        switch (field.kind) {
        case "switch":
            box.checked = !!value;
            break;
        case "choice": {
            var found = -1;
            for (var i = 0; i < box.options.length; ++i) {
                if (String(box.options[i].frmValue) === String(value))
                    found = i;
            }
            if (found < 0)
                return false;
            box.selectedIndex = found;
            break;
        }
        case "channels": {
            var checks = box.querySelectorAll("input");
            for (var c = 0; c < checks.length; ++c)
                checks[c].checked = ((Number(value) >>> Number(checks[c].value)) & 1) === 1;
            break;
        }
        case "week": {
            var days = Array.isArray(value) ? value : [];
            var cells = box.querySelectorAll("td[data-slot]");
            for (var w = 0; w < cells.length; ++w) {
                var d = Number(cells[w].getAttribute("data-day"));
                cells[w].classList.toggle("on", weekCell(days[d], field, Number(cells[w].getAttribute("data-slot"))));
            }
            changed(field);
            return true;
        }
        case "readonly":
            return false;
        default:
            box.value = value === undefined || value === null ? "" : String(value);
            break;
        }
        box.dispatchEvent(new Event("change"));
        return true;
    };

    // Writes the held answer, the operator's edits in it, back to the device.
    self.save = function () {
        if (!cur.page || cur.page.save === false || cur.busy)
            return false;
        if (!cur.work) {
            finish(word("frm_read_first"), true);
            return false;
        }
        // The boxes shown are checked again: a value typed but not yet
        // taken is taken now, or stops the save.
        (cur.page.fields || []).forEach(function (field) {
            if (editable(field) && $(fieldId(field)))
                changed(field);
        });
        var keys = Object.keys(cur.bad);
        if (keys.length) {
            finish(cur.bad[keys[0]], true);
            return false;
        }
        var saving = cur.page.save && typeof cur.page.save === "object" ? cur.page.save : {};
        cur.done = false;
        showState(word("frm_saving"), false);
        // The device may take back only one member of what it answered.
        var body = typeof saving.member === "string" && cur.work && typeof cur.work === "object"
                   ? cur.work[saving.member] : cur.work;
        send("save", typeof saving.type === "number" ? saving.type : 2000, 1, JSON.stringify(body));
        return true;
    };

    // The shown record's described fields onto the channels given, then the
    // whole answer saved.
    self.copyTo = function (channels) {
        var from = shownRecord();
        if (!from || !cur.page || cur.page.scope !== "channel" || cur.busy)
            return false;
        (cur.page.fields || []).forEach(function (field) {
            if (editable(field) && $(fieldId(field)))
                changed(field);
        });
        if (Object.keys(cur.bad).length)
            return self.save();
        (channels || []).forEach(function (ch) {
            var index = recordIndexOfChannel(Number(ch));
            if (index < 0 || index === cur.index)
                return;
            var to = records()[index];
            (cur.page.fields || []).forEach(function (field) {
                if (!editable(field))
                    return;
                if (field.kind === "password" && !cur.typed[cur.index + "|" + field.key])
                    return;
                var value = getPath(from, field.key);
                if (value !== undefined && getPath(to, field.key) !== undefined)
                    setPath(to, field.key, copyOf(value));
            });
        });
        $("forms-copy").hidden = true;
        return self.save();
    };

    function wire() {
        if (!$("panel-forms") || $("panel-forms").frmWired)
            return;
        $("panel-forms").frmWired = true;
        $("btn-forms-read").addEventListener("click", function () {
            if (!cur.busy)
                self.read();
        });
        $("btn-forms-save").addEventListener("click", self.save);
        $("btn-forms-copy").addEventListener("click", function () {
            var box = $("forms-copy");
            box.hidden = !box.hidden;
            if (!box.hidden)
                drawCopyBox();
        });
        $("btn-forms-copy-go").addEventListener("click", function () {
            var ticked = document.querySelectorAll("#forms-copy-channels input:checked");
            var list = [];
            for (var i = 0; i < ticked.length; ++i)
                list.push(Number(ticked[i].value));
            self.copyTo(list);
        });
        $("forms-channel").addEventListener("change", function () {
            choose(Number($("forms-channel").value));
        });
    }

    kt.whenReady(function () {
        wire();
        self.load();
    });

    return self;
})();
