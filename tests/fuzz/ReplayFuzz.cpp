// Fuzz target "replay": the replay reader on any bytes. Whatever it accepts
// must read back frame by frame and encode to the very same bytes; nothing
// it is given may make it crash, hang or allocate beyond the file's size.

#include "FuzzHarness.hpp"
#include "gameplay/ReplayFile.hpp"
#include "gameplay/ReplayFrameReader.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using fuzz::check;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    Replay replay;
    std::string why;
    const ReplayFile::Status status = ReplayFile::decode(bytes, replay, why);
    if (status != ReplayFile::Status::Ok) {
        check(!why.empty(), "a refusal without a reason");
        return 0;
    }
    ReplayFrameReader reader(replay.frameBytes);
    ReplayFrame frame;
    std::uint32_t frames = 0;
    while (reader.next(frame))
        ++frames;
    check(!reader.damaged && frames == replay.frameCount, "an accepted replay's frames do not read back");
    check(ReplayFile::encode(replay) == bytes, "an accepted replay does not encode to its bytes");
    return 0;
}
