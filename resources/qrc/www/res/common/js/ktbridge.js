// The built-in pages' side of the bridge to the program: the web channel,
// the start handshake, the page's string table and the program's messages.
//
// Handshake: once the channel is open the page says hello (msgID 0) until
// the program answers with the start data (event 0); the program answers
// only after the browser has reported the load, so an early hello may go
// unanswered. With the start data the page loads its string table and then
// asks for the login answer (msgID 1).
var kt = (function () {
    "use strict";

    var HELLO_INTERVAL_MS = 500;
    var HELLO_TRIES = 240;     // as long as the program waits for the login

    var self = {
        bridge: null,
        // "loading", "channel" (hello sent), "texts" (start data in, table
        // loading), "ready" (login asked for)
        state: "loading",
        start: null,
        texts: {},
        loginInfo: null,
        channelCount: 0,
        channelNames: [],
        clientTypeName: "",
        handlers: {},
        // Further handlers of a main type, called after the one of `on`.
        listeners: {},
        eventHandlers: {},
        readyHandlers: []
    };

    function parseJson(text) {
        if (typeof text !== "string")
            return text;
        try {
            return JSON.parse(text);
        } catch (e) {
            return null;
        }
    }

    // Members whose values the kept copies of the program's messages mask.
    var SECRET_KEYS = /"(password|AWSSecretKey|PrivateKey|SendEmailPW)"/;

    function maskSecrets(key, value) {
        return SECRET_KEYS.test('"' + key + '"') && typeof value === "string" ? "***" : value;
    }

    // The last message of each main type and the last event of each
    // number, kept in hidden elements.
    function keepLast(id, text) {
        var store = document.getElementById("kt-last");
        if (!store)
            return;
        var element = document.getElementById(id);
        if (!element) {
            element = document.createElement("pre");
            element.id = id;
            store.appendChild(element);
        }
        element.textContent = text;
    }

    self.byId = function (id) {
        return document.getElementById(id);
    };

    self.setText = function (id, text) {
        var element = document.getElementById(id);
        if (element)
            element.textContent = text === undefined || text === null ? "" : String(text);
    };

    self.text = function (name) {
        return Object.prototype.hasOwnProperty.call(self.texts, name) ? self.texts[name] : "";
    };

    // Texts by name from the string table: an element's data-lg names its
    // text; an option or a button gets it as its content too.
    self.applyTexts = function (root) {
        var elements = (root || document).querySelectorAll("[data-lg]");
        for (var i = 0; i < elements.length; ++i)
            elements[i].textContent = self.text(elements[i].getAttribute("data-lg"));
        document.title = self.text("app_title");
    };

    // The one handler of a main type: a later call replaces it.
    self.on = function (mainType, handler) {
        self.handlers[mainType] = handler;
    };

    // One more handler of a main type beside the one of `on` and the others
    // added: a page that shares the main type with other panels.
    self.listen = function (mainType, handler) {
        if (!self.listeners[mainType])
            self.listeners[mainType] = [];
        self.listeners[mainType].push(handler);
    };

    self.onEvent = function (number, handler) {
        self.eventHandlers[number] = handler;
    };

    self.whenReady = function (handler) {
        self.readyHandlers.push(handler);
    };

    // A page message; messages of the program's main types carry their
    // main type as their message number.
    self.send = function (message) {
        if (self.bridge)
            self.bridge.recvJsonData(JSON.stringify(message));
    };

    self.post = function (mainType, subType, data) {
        self.send({ msgID: mainType, MainType: mainType, SubType: subType, Data: data });
    };

    // A parameter request of the device layer: optType 0 reads, 1 writes.
    // The encoded form carries the text as base64 of its UTF-8 bytes.
    self.requestParam = function (message, type, optType, dataText, encoded) {
        if (!self.bridge)
            return;
        var text = JSON.stringify({ message: message, data: dataText, type: type, optType: optType });
        if (encoded)
            self.bridge.recvFromWebEncode(btoa(unescape(encodeURIComponent(text))));
        else
            self.bridge.recvMsgFromWeb(text);
    };

    self.channelName = function (channel) {
        var name = self.channelNames[channel];
        return name ? name : self.text("channel_prefix") + (channel + 1);
    };

    function onMessage(text) {
        var message = parseJson(text);
        if (!message || typeof message.MainType !== "number")
            return;
        keepLast("last-" + message.MainType, SECRET_KEYS.test(text) ? JSON.stringify(message, maskSecrets) : text);
        var handler = self.handlers[message.MainType];
        if (handler)
            handler(message.SubType, message.Data, message);
        var more = self.listeners[message.MainType] || [];
        for (var i = 0; i < more.length; ++i)
            more[i](message.SubType, message.Data, message);
    }

    function onEvent(text) {
        var event = parseJson(text);
        if (!event || typeof event.msgID !== "number")
            return;
        var data = parseJson(event.data);
        if (event.msgID === 0) {
            // The pages never need the session's password: it is neither
            // kept nor shown.
            if (data && typeof data === "object")
                delete data.password;
            keepLast("last-event-0", JSON.stringify({ msgID: 0, data: data }));
            startData(data);
            return;
        }
        keepLast("last-event-" + event.msgID, text);
        var handler = self.eventHandlers[event.msgID];
        if (handler)
            handler(data);
    }

    // The string table lg/<code>.xml of this page set; a code that is not
    // three capitals, or a table that does not load, falls back to English.
    function loadTexts(code, done) {
        if (!/^[A-Z]{3}$/.test(code))
            code = "ENU";
        var request = new XMLHttpRequest();
        request.open("GET", "lg/" + code + ".xml");
        request.onload = function () {
            var xml = request.responseXML;
            if (!xml && request.responseText)
                xml = new DOMParser().parseFromString(request.responseText, "application/xml");
            var strings = xml ? xml.getElementsByTagName("string") : [];
            if (strings.length === 0 && code !== "ENU") {
                loadTexts("ENU", done);
                return;
            }
            for (var i = 0; i < strings.length; ++i)
                self.texts[strings[i].getAttribute("name")] = strings[i].textContent;
            done();
        };
        request.onerror = function () {
            if (code !== "ENU")
                loadTexts("ENU", done);
            else
                done();
        };
        request.send();
    }

    function startData(data) {
        if (self.start || !data || typeof data !== "object")
            return;
        self.start = data;
        if (typeof ktClientTypes !== "undefined" && typeof data.version === "number")
            self.clientTypeName = ktClientTypes[data.version] || "";
        self.state = "texts";
        loadTexts(String(data.defaultLg || ""), function () {
            self.applyTexts();
            self.state = "ready";
            self.send({ msgID: 1 });
            for (var i = 0; i < self.readyHandlers.length; ++i)
                self.readyHandlers[i](data);
        });
    }

    function sayHello(triesLeft) {
        if (self.start || triesLeft <= 0)
            return;
        self.send({ msgID: 0 });
        setTimeout(function () { sayHello(triesLeft - 1); }, HELLO_INTERVAL_MS);
    }

    self.open = function () {
        new QWebChannel(qt.webChannelTransport, function (channel) {
            self.bridge = channel.objects.ktWebConext;
            self.bridge.sendToWebData.connect(onMessage);
            self.bridge.sendJsonToWeb.connect(onEvent);
            self.bridge.sendToWebDataEncode.connect(function (text) {
                console.log("encoded message ignored, length " + text.length);
            });
            self.state = "channel";
            sayHello(HELLO_TRIES);
        });
    };

    return self;
})();
