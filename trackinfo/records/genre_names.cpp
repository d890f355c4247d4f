#include "records/genre_names.h"

namespace {

// Built while compiling: the DLL runs no static constructors, so the table has
// to be plain data in the image. A name too long for its slot fails the build.
constexpr GenreSlot slot(const char *name)
{
    GenreSlot result = {};
    int i = 0;
    for (; name[i] != '\0'; ++i)
        result.bytes[i] = name[i];
    result.bytes[i++] = '\0';
    for (; i < kGenreSlotSize; ++i)
        result.bytes[i] = ' ';
    return result;
}

} // namespace

constexpr GenreSlot GenreNames[kGenreSlotCount] = {
    slot("Blues"),            slot("Classic Rock"),      slot("Country"),       slot("Dance"),
    slot("Disco"),            slot("Funk"),              slot("Grunge"),        slot("Hip-Hop"),
    slot("Jazz"),             slot("Metal"),             slot("New Age"),       slot("Oldies"),
    slot("Other"),            slot("Pop"),               slot("R&B"),           slot("Rap"),
    slot("Reggae"),           slot("Rock"),              slot("Techno"),        slot("Industrial"),
    slot("Alternative"),      slot("Ska"),               slot("Death Metal"),   slot("Pranks"),
    slot("Soundtrack"),       slot("Euro-Techno"),       slot("Ambient"),       slot("Trip-Hop"),
    slot("Vocal"),            slot("Jazz+Funk"),         slot("Fusion"),        slot("Trance"),
    slot("Classical"),        slot("Instrumental"),      slot("Acid"),          slot("House"),
    slot("Game"),             slot("Sound Clip"),        slot("Gospel"),        slot("Noise"),
    slot("AlternRock"),       slot("Bass"),              slot("Soul"),          slot("Punk"),
    slot("Space"),            slot("Meditative"),        slot("Instrumental Pop"), slot("Instrumental Rock"),
    slot("Ethnic"),           slot("Gothic"),            slot("Darkwave"),      slot("Techno-Industrial"),
    slot("Electronic"),       slot("Pop-Folk"),          slot("Eurodance"),     slot("Dream"),
    slot("Southern Rock"),    slot("Comedy"),            slot("Cult"),          slot("Gangsta"),
    slot("Top 40"),           slot("Christian Rap"),     slot("Pop/Funk"),      slot("Jungle"),
    slot("Native American"),  slot("Cabaret"),           slot("New Wave"),      slot("Psychadelic"),
    slot("Rave"),             slot("Showtunes"),         slot("Trailer"),       slot("Lo-Fi"),
    slot("Tribal"),           slot("Acid Punk"),         slot("Acid Jazz"),     slot("Polka"),
    slot("Retro"),            slot("Musical"),           slot("Rock & Roll"),   slot("Hard Rock"),
    slot("Unknown"),
};
