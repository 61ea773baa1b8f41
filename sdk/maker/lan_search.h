#pragma once

// The LAN search of the maker's devices and the network change of a found
// device: requests that need no connection.

#include <cstdint>
#include <string>

namespace lansearch {

// The "oem type" code of a search (not the login's: "brand072" is 0 here).
uint8_t searchOemCode(const std::string &oemType);

// A dotted IPv4 text to its four bytes in written order: 1 on success, 0
// otherwise (out untouched). Leading zeros are allowed ("010" is 10).
int parseIpv4(const char *text, uint8_t out[4]);

} // namespace lansearch
