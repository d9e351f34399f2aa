/*
 * Turns a Replay into one string of bytes and back, and saves or loads that string through
 * RegularFile. encode writes the fields through Out and decode reads them through In in the same
 * order, so a change on one side needs the same change on the other. decode works from the outside
 * in: magic, format, size, checksum, then the fields, the game version, the value ranges and last
 * the frames; the first failure picks the Status and the reason. The map is compared separately,
 * by checkMap or compareMap, once a header has been decoded.
 */
#include "gameplay/ReplayFile.hpp"

#include "assets/MapFingerprint.hpp"
#include "core/RegularFile.hpp"
#include "gameplay/ReplayFrameReader.hpp"

#include <cmath>
#include <cstring>

namespace {

const char magic[4] = {'K', 'V', 'R', 'P'};
constexpr std::size_t checksumSize = 8;
constexpr std::size_t sizeField = 6;  // after the magic and the format version
// The fixed front is 4 bytes of magic, 2 of format and 4 of size, so the first header field sits
// at byte 10.
constexpr std::size_t headerStart = sizeField + 4;
constexpr std::size_t maxText = 255;  // bytes of a name or version in the header

std::uint64_t checksum(const char* data, std::size_t size)
{
    std::uint64_t hash = 0xCBF29CE484222325ull;
    for (std::size_t i = 0; i < size; ++i) {
        // Without the cast a negative char would be sign-extended and change the upper bits of the
        // hash too, so the sum would differ between platforms with signed and unsigned char.
        hash ^= static_cast<unsigned char>(data[i]);
        hash *= 0x100000001B3ull;
    }
    return hash;
}

// Appends values to a string it does not own, low byte first whatever the machine's byte order, so
// 0x0102 goes out as 02 01. Signed and float values pass through the unsigned writers with their
// bits unchanged.
class Out {
public:
    explicit Out(std::string& bytes)
        : bytes(bytes)
    {
    }
    void u8(std::uint8_t value) { bytes.push_back(static_cast<char>(value)); }
    void u16(std::uint16_t value) { unsignedBytes(value, 2); }
    void u32(std::uint32_t value) { unsignedBytes(value, 4); }
    void u64(std::uint64_t value) { unsignedBytes(value, 8); }
    void i16(std::int16_t value) { u16(static_cast<std::uint16_t>(value)); }
    void i32(std::int32_t value) { u32(static_cast<std::uint32_t>(value)); }
    void i64(std::int64_t value) { u64(static_cast<std::uint64_t>(value)); }
    void f32(float value)
    {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        u32(bits);
    }
    void text(const std::string& value)
    {
        // The length goes in one byte, so text is cut to its first 255 bytes: a title of 300 loses
        // its last 45.
        const std::size_t size = value.size() < maxText ? value.size() : maxText;
        u8(static_cast<std::uint8_t>(size));
        bytes.append(value, 0, size);
    }

private:
    void unsignedBytes(std::uint64_t value, int count)
    {
        for (int i = 0; i < count; ++i)
            u8(static_cast<std::uint8_t>(value >> (8 * i)));
    }
    std::string& bytes;
};

// Reads what Out wrote; any read past the end sets `short`, and every later
// read gives zero.
class In {
public:
    // `end` may lie before the end of `bytes`, and decode uses that to keep the checksum out of
    // the fields. The string must outlive the reader, which holds a reference to it.
    In(const std::string& bytes, std::size_t end)
        : bytes(bytes)
        , end(end)
    {
    }
    std::uint8_t u8()
    {
        if (at >= end) {
            ended = true;
            return 0;
        }
        return static_cast<std::uint8_t>(bytes[at++]);
    }
    std::uint16_t u16() { return static_cast<std::uint16_t>(unsignedBytes(2)); }
    std::uint32_t u32() { return static_cast<std::uint32_t>(unsignedBytes(4)); }
    std::uint64_t u64() { return unsignedBytes(8); }
    std::int16_t i16() { return static_cast<std::int16_t>(u16()); }
    std::int32_t i32() { return static_cast<std::int32_t>(u32()); }
    std::int64_t i64() { return static_cast<std::int64_t>(u64()); }
    float f32()
    {
        const std::uint32_t bits = u32();
        float value = 0.f;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    std::string text()
    {
        const std::size_t size = u8();
        // Compared with what is left rather than by adding to `at`; the subtraction cannot wrap,
        // since `at` never passes `end`. Moving to the end on failure makes later reads fail too.
        if (size > end - at) {
            ended = true;
            at = end;
            return {};
        }
        std::string value = bytes.substr(at, size);
        at += size;
        return value;
    }
    // `size` bytes as they are; fails like the others when fewer are left.
    bool take(std::size_t size, std::string& out)
    {
        if (size > end - at) {
            ended = true;
            at = end;
            return false;
        }
        out.assign(bytes, at, size);
        at += size;
        return true;
    }
    std::size_t left() const { return end - at; }

    bool ended = false;

private:
    std::uint64_t unsignedBytes(int count)
    {
        std::uint64_t value = 0;
        for (int i = 0; i < count; ++i)
            value |= static_cast<std::uint64_t>(u8()) << (8 * i);
        return value;
    }
    const std::string& bytes;
    std::size_t end;
    std::size_t at = 0;
};

bool finiteAtLeastZero(float value)
{
    return std::isfinite(value) && value >= 0.f;
}

}  // namespace

const char* ReplayFile::gameVersion()
{
    return KORVATH_VERSION;
}

std::string ReplayFile::encode(const Replay& replay)
{
    const ReplayHeader& header = replay.header;
    std::string bytes;
    bytes.reserve(512 + header.spawners.size() * 20 + header.bullets.size() * 16 + replay.frameBytes.size());
    Out out(bytes);
    bytes.append(magic, sizeof magic);
    out.u16(formatVersion);
    out.u32(0);  // the file's size, filled in below
    out.text(header.gameVersion);
    out.i64(header.recordedAt);
    out.text(header.mapFile);
    out.text(header.mapTitle);
    out.u64(header.mapFingerprint);
    out.u8(header.players);
    for (std::size_t player = 0; player < ReplayFrame::players; ++player) {
        out.u8(header.useController[player] ? 1 : 0);
        for (const std::int16_t key : header.bindings[player])
            out.i16(key);
    }
    out.u32(header.options);
    for (const std::int32_t word : header.random.table)
        out.i32(word);
    out.u8(header.random.front);
    out.f32(header.accumulatedTime);
    out.u32(header.nextBullet);
    out.u64(header.bulletsTaken);
    out.u32(static_cast<std::uint32_t>(header.spawners.size()));
    for (const SpawnerStart& spawner : header.spawners) {
        out.f32(spawner.fireTimer);
        out.f32(spawner.patternTimer);
        out.f32(spawner.fireInterval);
        out.i32(spawner.pattern);
        out.i32(spawner.target);
    }
    out.u32(static_cast<std::uint32_t>(header.bullets.size()));
    for (const BulletStart& bullet : header.bullets) {
        out.f32(bullet.x);
        out.f32(bullet.y);
        out.f32(bullet.velocityX);
        out.f32(bullet.velocityY);
    }
    out.u8(static_cast<std::uint8_t>(header.timeSinceDash.size()));
    for (const float seconds : header.timeSinceDash)
        out.f32(seconds);
    out.u32(header.effectsRandom);
    out.f32(header.seconds);
    out.u8(static_cast<std::uint8_t>(header.results.size()));
    for (const ReplayPlayer& player : header.results) {
        out.u8(static_cast<std::uint8_t>(player.number));
        out.i32(player.score);
        out.f32(player.secondsAlive);
    }
    out.u32(replay.frameCount);
    out.u32(static_cast<std::uint32_t>(replay.frameBytes.size()));
    bytes += replay.frameBytes;
    const std::size_t size = bytes.size() + checksumSize;
    // The size counts the 8 checksum bytes still to come, and it is patched in before the checksum
    // is taken, since the checksum covers it. A body of 1000 bytes stores 1008, as F0 03 00 00.
    for (std::size_t i = 0; i < 4; ++i)
        bytes[sizeField + i] = static_cast<char>((size >> (8 * i)) & 0xFF);
    out.u64(checksum(bytes.data(), bytes.size()));
    return bytes;
}

ReplayFile::Status ReplayFile::decode(const std::string& bytes, Replay& replay, std::string& why)
{
    if (bytes.size() > maxFileSize) {
        why = "it is larger than " + std::to_string(maxFileSize) + " bytes";
        return Status::TooLarge;
    }
    if (bytes.size() < sizeof magic || std::memcmp(bytes.data(), magic, sizeof magic) != 0) {
        why = "it is not a replay file";
        return Status::NotAReplay;
    }
    In header(bytes, bytes.size());
    header.u32();  // the magic
    const std::uint16_t format = header.u16();
    // Tested before the format is compared: a file of just the magic would read as format 0 and be
    // reported as another format.
    if (header.ended) {
        why = "it is cut short";
        return Status::Truncated;
    }
    // Only the magic and the format number have been read so far, so a file in another format is
    // named as such even if the rest of it is laid out differently.
    if (format != formatVersion) {
        why = "it was written in replay format " + std::to_string(format) + "; this game reads format "
            + std::to_string(formatVersion);
        return Status::OtherFormat;
    }
    const std::uint32_t declared = header.u32();
    // With fewer than 18 bytes the fixed front and the checksum would overlap.
    if (header.ended || bytes.size() < declared || bytes.size() < headerStart + checksumSize) {
        why = "it is cut short (" + std::to_string(bytes.size()) + " of " + std::to_string(declared) + " bytes)";
        return Status::Truncated;
    }
    if (bytes.size() != declared) {
        why = "it is damaged (" + std::to_string(bytes.size() - declared) + " bytes too many)";
        return Status::Damaged;
    }
    // The checksum first: a damaged file is refused before anything in it is trusted.
    const std::size_t body = bytes.size() - checksumSize;
    In tail(bytes, bytes.size());
    std::string skipped;
    tail.take(body, skipped);
    const std::uint64_t stored = tail.u64();
    if (stored != checksum(bytes.data(), body)) {
        why = "it is damaged or cut short (its checksum does not match)";
        return Status::Damaged;
    }

    // Limited to `body`, so a field that runs too far ends the reader instead of taking checksum
    // bytes as data. The next three reads step over the front checked above.
    In in(bytes, body);
    in.u32();
    in.u16();
    in.u32();
    ReplayHeader& h = replay.header;
    // Clears the caller's header first, so that an early return leaves no fields of an earlier
    // replay in it.
    h = ReplayHeader();
    h.gameVersion = in.text();
    h.recordedAt = in.i64();
    h.mapFile = in.text();
    h.mapTitle = in.text();
    h.mapFingerprint = in.u64();
    h.players = in.u8();
    for (std::size_t player = 0; player < ReplayFrame::players; ++player) {
        const std::uint8_t pad = in.u8();
        h.useController[player] = pad == 1;
        for (std::int16_t& key : h.bindings[player])
            key = in.i16();
        // encode writes 0 or 1 here, so a larger byte is refused although the checksum matched.
        if (pad > 1) {
            why = "it is damaged (a player's controls)";
            return Status::Damaged;
        }
    }
    h.options = in.u32();
    for (std::int32_t& word : h.random.table)
        word = in.i32();
    h.random.front = in.u8();
    h.accumulatedTime = in.f32();
    h.nextBullet = in.u32();
    h.bulletsTaken = in.u64();
    const std::uint32_t spawners = in.u32();
    // Each spawner takes 20 bytes: a count the file cannot hold is damage.
    if (spawners > maxSpawners || spawners > in.left() / 20) {
        why = "it is damaged (its spawner count)";
        return Status::Damaged;
    }
    h.spawners.resize(spawners);
    for (SpawnerStart& spawner : h.spawners) {
        spawner.fireTimer = in.f32();
        spawner.patternTimer = in.f32();
        spawner.fireInterval = in.f32();
        spawner.pattern = in.i32();
        spawner.target = in.i32();
    }
    const std::uint32_t bullets = in.u32();
    // Four floats make 16 bytes a bullet: with 100 bytes left, a count above 6 is refused before
    // resize allocates anything.
    if (bullets > maxBullets || bullets > in.left() / 16) {
        why = "it is damaged (its bullet count)";
        return Status::Damaged;
    }
    h.bullets.resize(bullets);
    for (BulletStart& bullet : h.bullets) {
        bullet.x = in.f32();
        bullet.y = in.f32();
        bullet.velocityX = in.f32();
        bullet.velocityY = in.f32();
    }
    h.timeSinceDash.resize(in.u8());
    for (float& seconds : h.timeSinceDash)
        seconds = in.f32();
    h.effectsRandom = in.u32();
    h.seconds = in.f32();
    h.results.resize(in.u8());
    for (ReplayPlayer& player : h.results) {
        player.number = in.u8();
        player.score = in.i32();
        player.secondsAlive = in.f32();
    }
    replay.frameCount = in.u32();
    const std::uint32_t frameBytes = in.u32();
    // Reads past the end anywhere above gave zeros and are caught here through `ended`. The frame
    // bytes must also fill the body exactly, with nothing left before the checksum.
    if (in.ended || !in.take(frameBytes, replay.frameBytes) || in.left() != 0) {
        why = "it is damaged (its parts do not add up)";
        return Status::Damaged;
    }
    // Compared before the values below, so a replay from another game version is reported as such,
    // and not as damaged, when its values fall outside this build's ranges.
    if (h.gameVersion != gameVersion()) {
        why = "it was recorded on another version of the game (" + h.gameVersion + ")";
        return Status::OtherGame;
    }
    // This also bounds the loop that counts the frames below: one byte can stand for a run of 128
    // frames, so a small file could hold far more.
    if (replay.frameCount > maxFrames) {
        why = "it has more than " + std::to_string(maxFrames) + " frames";
        return Status::TooLarge;
    }

    // The checksum matched, but the values may still lie outside the ranges accepted here. `sound`
    // can go from true to false but not back, so one bad value anywhere refuses the header.
    bool sound = h.players >= 1 && h.players <= ReplayFrame::players && !h.mapFile.empty() && h.options == 0
        && h.random.front < GameRandom::degree && finiteAtLeastZero(h.accumulatedTime) && finiteAtLeastZero(h.seconds)
        && h.timeSinceDash.size() <= ReplayFrame::players && h.results.size() <= ReplayFrame::players;
    for (const SpawnerStart& spawner : h.spawners) {
        // A NaN or infinite timer fails isfinite. The target may be -1 or an index below
        // ReplayFrame::players.
        sound = sound && std::isfinite(spawner.fireTimer) && std::isfinite(spawner.patternTimer)
            && std::isfinite(spawner.fireInterval) && spawner.pattern >= 0 && spawner.pattern <= 8
            && spawner.target >= -1 && spawner.target < static_cast<std::int32_t>(ReplayFrame::players);
    }
    for (const float seconds : h.timeSinceDash)
        sound = sound && finiteAtLeastZero(seconds);
    for (const ReplayPlayer& player : h.results)
        sound = sound && player.number >= 1 && player.number <= 4 && player.score >= 0
            && finiteAtLeastZero(player.secondsAlive);
    // A map name is a plain file name in the maps folder, never a path.
    sound = sound && h.mapFile.find_first_of("/\\") == std::string::npos && h.mapFile.find("..") == std::string::npos;
    if (!sound) {
        why = "it is damaged (its header)";
        return Status::Damaged;
    }

    // Every frame reads back, and there are as many as the header says.
    ReplayFrameReader reader(replay.frameBytes);
    ReplayFrame frame;
    std::uint32_t counted = 0;
    // Goes at most one frame past the header's count, enough to notice extra frames. For a count
    // of 3, a stream of 5 stops at 4 and a stream of 2 ends at 2; both differ from 3.
    while (counted <= replay.frameCount && reader.next(frame))
        ++counted;
    if (reader.damaged || counted != replay.frameCount) {
        why = "it is damaged (its frames)";
        return Status::Damaged;
    }
    return Status::Ok;
}

ReplayFile::Status ReplayFile::read(const std::string& path, Replay& replay, std::string& why)
{
    std::string bytes;
    switch (RegularFile::read(path, maxFileSize, bytes, why)) {
    case RegularFile::Result::Read:
        return decode(bytes, replay, why);
    case RegularFile::Result::Refused:
        // The size case is known just by the words in RegularFile's reason, so rewording that
        // message would turn TooLarge into Unreadable.
        return why.find("larger than") != std::string::npos ? Status::TooLarge : Status::Unreadable;
    case RegularFile::Result::Unopenable:
        break;
    }
    return Status::Unreadable;
}

ReplayFile::Status ReplayFile::checkMap(const ReplayHeader& header, const std::string& mapFolder,
                                        const std::string& assetFolder, std::string& why)
{
    std::uint64_t now = 0;
    std::string reason;
    const bool read = MapFingerprint::of(mapFolder, assetFolder, header.mapFile, now, reason);
    // The detailed `reason` is dropped, since compareMap gives its own wording for a map that
    // cannot be read.
    return compareMap(header, read ? &now : nullptr, why);
}

ReplayFile::Status ReplayFile::compareMap(const ReplayHeader& header, const std::uint64_t* current, std::string& why)
{
    if (!current) {
        why = "its map " + header.mapFile + " is missing or cannot be read";
        return Status::MapMissing;
    }
    if (*current != header.mapFingerprint) {
        why = "it was recorded on another version of the map";
        return Status::MapChanged;
    }
    return Status::Ok;
}

bool ReplayFile::write(const std::string& path, const Replay& replay, std::string& why)
{
    // The whole replay is encoded in memory before RegularFile gets the path.
    return RegularFile::replace(path, encode(replay), why);
}
