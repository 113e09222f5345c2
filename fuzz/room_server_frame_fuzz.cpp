// Frames the server sends, as the game's client layer reads them.
#include "room_frame_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::CheckRoomFrame(fuzz::Text(data, size), platform::net::Direction::FromServer);
    return 0;
}
