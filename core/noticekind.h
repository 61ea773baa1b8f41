#pragma once

// What a notice tells the operator. Every notice names its kind: a refusal or
// a failure must never wear the look of a success, so there is no default.
enum class NoticeKind {
    Success,     // something the operator asked for was done
    Failure,     // refused, failed, not possible, not found, invalid input
    Information, // neither: a hint, a state, a count
};

// What a notice's text is: plain text, or the path of a saved file shown as a
// link to its folder. The file kinds accept only their own extensions.
enum class NoticeContent {
    Text,
    PictureFile,     // a captured picture
    RecordFile,      // a recorded or downloaded clip
    ExportFile,      // an exported table or log
    ExportedPicture, // an exported picture (the narrower link colour rule)
};
