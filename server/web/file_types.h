#pragma once
// What a file of the web build is, from its name's extension.
#include <string>
#include <string_view>

namespace server::web {

struct FileType {
    std::string contentType;
    bool compressible = false;  // text and the game's code and data; pictures are compressed already
};

// Case-insensitive by extension; an unknown one is application/octet-stream, sent as it is.
FileType FileTypeOf(std::string_view name);

}  // namespace server::web
