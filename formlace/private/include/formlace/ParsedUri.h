#pragma once

#include <cstdint>
#include <string>

namespace formlace
{

// The parts of a URI reference that the library uses.
struct ParsedUri
{
    std::string scheme; // as written, no case change
    std::string host;   // decoded
    uint16_t port = 0;  // 0 when the URI gives none
    std::string path;   // decoded, without query and fragment
};

// InvalidArgument "Cannot parse URI: <parser message>" for text that is not a URI reference,
// "No scheme found in URI: <uri>" for one without a scheme. Credentials never reach a message.
ParsedUri parseUri(const std::string& uri);

// The text with the user information of every "scheme://user:secret@host" replaced by "***",
// for messages and log lines.
std::string withoutCredentials(const std::string& text);

} // namespace formlace
