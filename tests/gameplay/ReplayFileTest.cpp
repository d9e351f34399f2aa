/*
 * Checks the replay file format from both sides: a replay that is encoded and decoded must come
 * back unchanged, and bytes that cannot be played must be refused with the right status and a
 * readable reason. Nearly everything starts from sample(), which fills a header and packs 300
 * frames; encodedWith() alters that replay before encoding, while other cases damage the finished
 * bytes. Two further tests use a temporary folder, one to compare a replay's map with the files on
 * disk and one to write and read replay files. The status and the reason text are checked
 * together, because several kinds of damage share a status.
 */
#include "gameplay/ReplayFile.hpp"

#include "assets/MapFingerprint.hpp"
#include "gameplay/ReplayFrameReader.hpp"
#include "gameplay/ReplayFrameWriter.hpp"
#include "support/TempDir.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// A small replay: two players, three spawners, a few frames with repeats,
// key changes and a pad.
Replay sample()
{
    Replay replay;
    ReplayHeader& header = replay.header;
    // Has to be the running game's version, because decode() refuses a replay from any other.
    header.gameVersion = ReplayFile::gameVersion();
    header.recordedAt = 1766316000;
    header.mapFile = "arena.tmx";
    header.mapTitle = "Arena";
    header.mapFingerprint = 0x1234567890abcdefull;
    header.players = 2;
    header.useController = {false, true, false, false};
    header.bindings[0] = {22, 0, 18, 3, 16, 38};
    // Taken from a real generator, since decode() rejects a state that no seed could produce.
    header.random = GameRandom().state();
    header.accumulatedTime = 0.004f;
    header.nextBullet = 17;
    header.bulletsTaken = 1017;
    // A target of -1 and patterns 0 to 7 must pass the header check; the refusal test uses pattern
    // 40 to fail it.
    header.spawners = {{1.5f, 2.f, 10.f, 3, 1}, {0.f, 0.25f, 1.5f, 0, -1}, {9.99f, 0.f, 0.4f, 7, 0}};
    header.bullets = {{10.f, 20.f, 0.f, -300.f}, {-5.f, 1100.f, 250.5f, 0.f}};
    header.bullets = {{10.f, 20.f, 0.f, -300.f}, {-5.f, 1100.f, 250.5f, 0.f}};
    header.timeSinceDash = {3.f, 1.25f};
    header.effectsRandom = 77;
    header.seconds = 12.5f;
    header.results = {{1, 14, 12.5f}, {2, 9, 8.75f}};

    ReplayFrameWriter writer;
    writer.begin(256);
    ReplayFrame frame;
    frame.step = 1.f / 60.f;
    // Each input changes at its own rhythm, so runs of equal frames end at different places. The
    // keys go from 0 to 7, one step every 40 frames; the stick moves from frame 201 on; the button
    // is held for three frames at 0, 90, 180 and 270; every 50th frame is longer; and frames 100
    // to 119 are paused.
    for (int i = 0; i < 300; ++i) {
        frame.keys[0] = static_cast<std::uint8_t>((i / 40) % 16);
        frame.padInputs[1].connected = true;
        frame.padInputs[1].x = i > 200 ? -75.5f : 0.f;
        frame.padInputs[1].buttons = i % 90 < 3 ? 4 : 0;
        frame.step = i % 50 == 0 ? 0.02f : 1.f / 60.f;
        frame.paused = i >= 100 && i < 120;
        writer.append(frame, ReplayFile::maxFrames);
    }
    writer.finish();
    // The count and the bytes are taken after finish() and belong together: decode() refuses a
    // replay whose frame count differs from what its bytes hold.
    replay.frameCount = writer.count;
    replay.frameBytes = writer.bytes;
    return replay;
}

// Makes a file that is consistent apart from the change. As the change comes before encoding, the
// checksum covers it, and decode() gets past the checksum to the check being tested. That is why
// these cases expect "its header" or "its frames" rather than "checksum".
std::string encodedWith(const std::function<void(Replay&)>& change)
{
    Replay replay = sample();
    change(replay);
    return ReplayFile::encode(replay);
}

}  // namespace

TEST(ReplayFile, WhatIsWrittenReadsBackWithEveryFrame)
{
    const Replay original = sample();
    Replay read;
    std::string why;
    ASSERT_EQ(ReplayFile::decode(ReplayFile::encode(original), read, why), ReplayFile::Status::Ok) << why;
    const ReplayHeader& h = read.header;
    EXPECT_EQ(h.mapFile, "arena.tmx");
    EXPECT_EQ(h.mapTitle, "Arena");
    EXPECT_EQ(h.mapFingerprint, original.header.mapFingerprint);
    EXPECT_EQ(h.recordedAt, original.header.recordedAt);
    EXPECT_EQ(h.players, 2);
    EXPECT_EQ(h.useController, original.header.useController);
    EXPECT_EQ(h.bindings, original.header.bindings);
    EXPECT_EQ(h.random, original.header.random);
    // Floats are compared exactly here and below: a value rounded on its way through the file
    // could make a replay drift from its match.
    EXPECT_EQ(h.accumulatedTime, 0.004f);
    EXPECT_EQ(h.nextBullet, 17u);
    EXPECT_EQ(h.bulletsTaken, 1017u);
    ASSERT_EQ(h.spawners.size(), 3u);
    EXPECT_EQ(h.spawners[2].fireTimer, 9.99f);
    EXPECT_EQ(h.spawners[2].pattern, 7);
    EXPECT_EQ(h.spawners[1].target, -1);
    ASSERT_EQ(h.bullets.size(), 2u);
    EXPECT_EQ(h.bullets[1].y, 1100.f);
    EXPECT_EQ(h.bullets[1].velocityX, 250.5f);
    ASSERT_EQ(h.bullets.size(), 2u);
    EXPECT_EQ(h.bullets[1].y, 1100.f);
    EXPECT_EQ(h.bullets[1].velocityX, 250.5f);
    EXPECT_EQ(h.timeSinceDash, original.header.timeSinceDash);
    EXPECT_EQ(h.effectsRandom, 77u);
    EXPECT_EQ(h.seconds, 12.5f);
    ASSERT_EQ(h.results.size(), 2u);
    EXPECT_EQ(h.results[1].score, 9);

    // Frame for frame what went in.
    ReplayFrameReader theirs(original.frameBytes);
    // Both packed streams are unpacked side by side, so the test compares what a player of the
    // replay would receive and not how the bytes are laid out.
    ReplayFrameReader ours(read.frameBytes);
    ReplayFrame a;
    ReplayFrame b;
    int frames = 0;
    while (theirs.next(a)) {
        // Stops at the first missing frame, as b would otherwise still hold the previous one and
        // the comparisons would mislead.
        ASSERT_TRUE(ours.next(b)) << frames;
        EXPECT_EQ(a.step, b.step);
        EXPECT_EQ(a.paused, b.paused);
        EXPECT_TRUE(a.sameInput(b)) << frames;
        ++frames;
    }
    // The loop ends with the original's last frame, so this catches extra frames in the copy.
    EXPECT_FALSE(ours.next(b));
    EXPECT_EQ(frames, 300);
    // Repeated frames cost next to nothing: 300 frames in far fewer bytes.
    EXPECT_LT(read.frameBytes.size(), 300u);
}

struct Refusal {
    const char* what;
    // Called when its case runs, inside that case's trace. Some of these functions hold a
    // reference to the intact bytes, which must therefore outlive the table.
    std::function<std::string()> bytes;
    ReplayFile::Status status;
    const char* reason;  // part of the reason the Replays list shows
};

TEST(ReplayFile, RefusesWhatItCannotPlayWithTheReason)
{
    const std::string good = ReplayFile::encode(sample());
    // The expected statuses also fix which check wins when several could fail. A file over the
    // size cap has bytes added as well but must be TooLarge, and a count of maxFrames + 1 over 300
    // real frames must be TooLarge rather than a mismatch. Losing even the last byte is Truncated,
    // while extra bytes are Damaged.
    const std::vector<Refusal> cases = {
        {"another file", [] { return std::string("PNG\x89 not a replay at all"); }, ReplayFile::Status::NotAReplay,
         "it is not a replay file"},
        {"empty", [] { return std::string(); }, ReplayFile::Status::NotAReplay, "it is not a replay file"},
        {"cut after the magic", [&] { return good.substr(0, 5); }, ReplayFile::Status::Truncated, "cut short"},
        {"cut in the frames", [&] { return good.substr(0, good.size() - 20); }, ReplayFile::Status::Truncated,
         "cut short"},
        {"cut in the checksum", [&] { return good.substr(0, good.size() - 1); }, ReplayFile::Status::Truncated,
         "cut short"},
        {"bytes added", [&] { return good + "xyz"; }, ReplayFile::Status::Damaged, "damaged"},
        {"a byte of the header flipped",
         [&] {
             std::string bytes = good;
             // An exclusive or with a single bit always changes the byte, whatever it held, and
             // leaves the file's length alone, so only the checksum can notice.
             bytes[20] = static_cast<char>(bytes[20] ^ 0x10);
             return bytes;
         },
         ReplayFile::Status::Damaged, "checksum"},
        {"a byte of the frames flipped",
         [&] {
             std::string bytes = good;
             // Counted from the end, so the position follows the frames when the header's length
             // changes.
             bytes[bytes.size() - 30] = static_cast<char>(bytes[bytes.size() - 30] ^ 0x01);
             return bytes;
         },
         ReplayFile::Status::Damaged, "checksum"},
        {"another format",
         [&] {
             std::string bytes = good;
             // Byte 4 carries the format number. The checksum no longer fits either, yet the
             // format must be reported first, since another format may be laid out differently.
             bytes[4] = 9;
             return bytes;
         },
         ReplayFile::Status::OtherFormat, "replay format 9"},
        {"another version of the game", [] { return encodedWith([](Replay& r) { r.header.gameVersion = "0.9"; }); },
         ReplayFile::Status::OtherGame, "recorded on another version of the game (0.9)"},
        {"more frames than the cap",
         [] { return encodedWith([](Replay& r) { r.frameCount = ReplayFile::maxFrames + 1; }); },
         ReplayFile::Status::TooLarge, "more than"},
        {"larger than the cap", [&] { return good + std::string(ReplayFile::maxFileSize, '\0'); },
         ReplayFile::Status::TooLarge, "larger than"},
        {"a frame count that does not match", [] { return encodedWith([](Replay& r) { r.frameCount -= 1; }); },
         ReplayFile::Status::Damaged, "its frames"},
        {"frames that do not decode",
         [] { return encodedWith([](Replay& r) { r.frameBytes = std::string("\x81\xff\xff", 3); }); },
         ReplayFile::Status::Damaged, "its frames"},
        {"five players", [] { return encodedWith([](Replay& r) { r.header.players = 5; }); },
         ReplayFile::Status::Damaged, "its header"},
        {"a map name with a folder", [] { return encodedWith([](Replay& r) { r.header.mapFile = "../../x.tmx"; }); },
         ReplayFile::Status::Damaged, "its header"},
        {"a spawner in an unknown pattern",
         [] { return encodedWith([](Replay& r) { r.header.spawners[0].pattern = 40; }); }, ReplayFile::Status::Damaged,
         "its header"},
        {"a random state no seed gives", [] { return encodedWith([](Replay& r) { r.header.random.front = 31; }); },
         ReplayFile::Status::Damaged, "its header"},
    };
    for (const Refusal& refusal : cases) {
        SCOPED_TRACE(refusal.what);
        // Both start fresh for each case, so a reason left by the case before cannot satisfy the
        // check.
        Replay replay;
        std::string why;
        EXPECT_EQ(ReplayFile::decode(refusal.bytes(), replay, why), refusal.status);
        EXPECT_NE(why.find(refusal.reason), std::string::npos) << why;
    }
}

TEST(ReplayFile, AReplayWhoseMapChangedOrWentIsRefused)
{
    // The fingerprint reaches beyond the map file to its tileset, the tileset's image and the
    // players' textures, so all of them are copied into the folder before it is computed.
    TempRuntimeFolder folder;
    const std::string maps = folder.path("assets/Maps/").string();
    const std::string assets = folder.path("assets/").string();
    folder.copyIn(KORVATH_SOURCE_DIR "/data/maps/crossfire.tmx", "assets/Maps/crossfire.tmx");
    folder.copyIn(KORVATH_SOURCE_DIR "/data/maps/arena_tiles.tsx", "assets/Maps/arena_tiles.tsx");
    folder.copyIn(KORVATH_GAME_DIR "/assets/Maps/arena_tiles.png", "assets/Maps/arena_tiles.png");
    for (const char* ship : {"black", "white", "green", "red"})
        folder.copyIn(std::string(KORVATH_GAME_DIR "/assets/Player/") + ship + ".png",
                      std::string("assets/Player/") + ship + ".png");
    Replay replay = sample();
    replay.header.mapFile = "crossfire.tmx";
    std::string why;
    // Stores the fingerprint of the untouched files in the header, in place of the sample's
    // made-up one; checkMap() then compares the disk with it.
    ASSERT_TRUE(MapFingerprint::of(maps, assets, "crossfire.tmx", replay.header.mapFingerprint, why)) << why;
    EXPECT_EQ(ReplayFile::checkMap(replay.header, maps, assets, why), ReplayFile::Status::Ok) << why;

    struct Change {
        const char* what;
        std::function<void()> make;
        ReplayFile::Status status;
        const char* reason;
    };
    // The original contents are kept in memory, both to build the edited versions and to restore
    // the files after each case.
    const std::string tileset = folder.readFile("assets/Maps/arena_tiles.tsx");
    const std::string image = folder.readFile("assets/Maps/arena_tiles.png");
    const std::string map = folder.readFile("assets/Maps/crossfire.tmx");
    const std::string ship = folder.readFile("assets/Player/red.png");
    // Each edit adds a single byte at the end. Even a line break after the map's last line counts
    // as another version, because the bytes are compared and not their meaning. A deleted map has
    // its own status.
    const Change changes[] = {
        {"the map edited", [&] { folder.writeFile("assets/Maps/crossfire.tmx", map + "\n"); },
         ReplayFile::Status::MapChanged, "recorded on another version of the map"},
        {"its tileset edited", [&] { folder.writeFile("assets/Maps/arena_tiles.tsx", tileset + " "); },
         ReplayFile::Status::MapChanged, "recorded on another version of the map"},
        {"its tileset image redrawn", [&] { folder.writeFile("assets/Maps/arena_tiles.png", image + "x"); },
         ReplayFile::Status::MapChanged, "recorded on another version of the map"},
        {"a player's texture redrawn", [&] { folder.writeFile("assets/Player/red.png", ship + "x"); },
         ReplayFile::Status::MapChanged, "recorded on another version of the map"},
        {"the map gone", [&] { std::filesystem::remove(folder.path("assets/Maps/crossfire.tmx")); },
         ReplayFile::Status::MapMissing, "its map crossfire.tmx is missing"},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        change.make();
        EXPECT_EQ(ReplayFile::checkMap(replay.header, maps, assets, why), change.status);
        EXPECT_NE(why.find(change.reason), std::string::npos) << why;
        // Put back for the next case.
        folder.writeFile("assets/Maps/crossfire.tmx", map);
        folder.writeFile("assets/Maps/arena_tiles.tsx", tileset);
        folder.writeFile("assets/Maps/arena_tiles.png", image);
        folder.writeFile("assets/Player/red.png", ship);
        // The files have just been written again with their old contents, so Ok here also shows
        // that the fingerprint depends on the contents and not on when a file was saved. It proves
        // the starting point for the next case too.
        EXPECT_EQ(ReplayFile::checkMap(replay.header, maps, assets, why), ReplayFile::Status::Ok) << why;
    }
}

TEST(ReplayFile, IsWrittenWholeOrNotAtAll)
{
    TempRuntimeFolder folder;
    const Replay replay = sample();
    std::string why;
    ASSERT_TRUE(ReplayFile::write(folder.path("a.kvr").string(), replay, why)) << why;
    Replay read;
    EXPECT_EQ(ReplayFile::read(folder.path("a.kvr").string(), read, why), ReplayFile::Status::Ok) << why;
    // A folder that is not there: no file, no temporary one, and the reason.
    EXPECT_FALSE(ReplayFile::write(folder.path("gone/a.kvr").string(), replay, why));
    EXPECT_NE(why, "");
    // write() must not create the missing folder on its own.
    EXPECT_FALSE(std::filesystem::exists(folder.path("gone")));
    // A FIFO is never opened.
    ASSERT_EQ(::mkfifo(folder.path("b.kvr").c_str(), 0644), 0);
    // Reading has to give up with Unreadable straight away; an ordinary open would wait for a
    // writer that never comes.
    EXPECT_EQ(ReplayFile::read(folder.path("b.kvr").string(), read, why), ReplayFile::Status::Unreadable);
    EXPECT_NE(why.find("FIFO"), std::string::npos) << why;
}
