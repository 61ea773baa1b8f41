#pragma once

#include <cstddef>

// Values of the face channels (messages 128 to 143 of messages.h), shared by
// the device and the network library.
namespace devsim {

// Answers to the opening of a face channel.
enum FaceChannelStatus : int {
    FaceChannelOpened = 1,
    FaceChannelRefused = 2
};

// Bytes of the head in front of a face report: report kind, then version.
constexpr std::size_t kFaceReportHeadSize = 2;

} // namespace devsim
