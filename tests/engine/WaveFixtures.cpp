/*
 * Builds small RIFF/WAVE files in memory, as two tables for checking a loader. One table pairs a
 * file with the offset, size and format expected of it, the other pairs a file with the reason for
 * its refusal. Rows are nested calls: format records and sample bytes go into chunks, chunks are
 * joined, and a form goes around them. The builders ending in Declaring take the size to write as
 * a separate argument, so a header can contradict what follows it.
 */
#include "WaveFixtures.h"

namespace wavefixtures {

using namespace wavebytes;

namespace {

// Makes a whole data chunk, header included, from a count of sample bytes. Rows whose declared
// size must differ from the real one use ChunkDeclaring instead.
Bytes Data(std::size_t count)
{
    return Chunk("data", Counting(count, 0x30));
}

// Copies the start of a byte string, used to cut a format record short. The count must not exceed
// the size of `all`, or the end iterator would lie outside it.
Bytes FirstBytes(const Bytes &all, std::size_t count)
{
    return Bytes(all.begin(), all.begin() + std::ptrdiff_t(count));
}

} // namespace

// Each row fills TAccepted by position: name, file, data offset, data size, channels, bits per
// sample, sample rate. The last four share one type, so swapped values still compile. A row's
// position also numbers its seed file in WriteFuzzSeeds.cpp.
std::vector<TAccepted> AcceptedFiles()
{
    const Bytes stereo16 = Fmt(2, 44100, 16);
    // A plain file has 12 bytes of form header, 24 of fmt chunk and 8 of data header, so its
    // samples start at 44. Odd chunks count their pad byte: LIST with 7 bytes takes 8 + 7 + 1 =
    // 16, which makes that row 12 + 16 + 24 + 12 + 8 = 72. Where fmt declares 14 bytes, the bits
    // per sample come from the next id, whose bytes 0x10 0x00 read as 16; that id holds a zero
    // byte, hence the string_view with an explicit length. Rate 0xFFFFFFFF is -1 in the signed
    // field.
    return {
        {"8-bit mono, odd size with pad byte", Riff("WAVE", Cat({Fmt(1, 8000, 8), Data(7)})),
         44, 7, 1, 8, 8000},
        {"16-bit stereo", Riff("WAVE", Cat({stereo16, Data(400)})), 44, 400, 2, 16, 44100},
        {"16-bit mono", Riff("WAVE", Cat({Fmt(1, 22050, 16), Data(10)})), 44, 10, 1, 16, 22050},
        {"8-bit stereo", Riff("WAVE", Cat({Fmt(2, 11025, 8), Data(6)})), 44, 6, 2, 8, 11025},
        {"fmt of 18 bytes",
         Riff("WAVE", Cat({Chunk("fmt ", Cat({FormatRecord(1, 1, 8000, 8), U16(0)})), Data(4)})),
         46, 4, 1, 8, 8000},
        {"fmt of 40 bytes",
         Riff("WAVE", Cat({Chunk("fmt ", Cat({FormatRecord(1, 2, 48000, 16), U16(22),
                                              Filled(22, 0x77)})),
                           Data(8)})),
         68, 8, 2, 16, 48000},
        {"fmt of odd size with its pad byte",
         Riff("WAVE", Cat({Chunk("fmt ", Cat({FormatRecord(1, 1, 8000, 16), Bytes{9}})),
                           Data(2)})),
         46, 2, 1, 16, 8000},
        {"other chunks before, between and after",
         Riff("WAVE", Cat({Chunk("LIST", Text("INFOabc")), stereo16, Chunk("fact", U32(1)),
                           Data(4), Chunk("JUNK", Filled(3, 1))})),
         72, 4, 2, 16, 44100},
        {"top-level chunk before the form",
         Cat({Chunk("JUNK", Filled(5, 0xEE)), Riff("WAVE", Cat({Fmt(1, 8000, 8), Data(1)}))}),
         58, 1, 1, 8, 8000},
        {"RIFF form of another type before the WAVE form",
         Cat({Riff("AVI ", Chunk("data", Filled(4, 0))),
              Riff("WAVE", Cat({Fmt(1, 8000, 8), Data(2)}))}),
         68, 2, 1, 8, 8000},
        {"sample rate 0, byte rate and block align contradicting",
         Riff("WAVE", Cat({Chunk("fmt ", FormatRecord(1, 2, 0, 16, 12345, 7)), Data(4)})), 44, 4,
         2, 16, 0},
        {"sample rate with the top bit set is kept as its 32 bits",
         Riff("WAVE", Cat({Chunk("fmt ", FormatRecord(1, 1, 0xFFFFFFFFu, 8, 0, 1)), Data(2)})),
         44, 2, 1, 8, -1},
        {"3 bytes of 16-bit stereo, less than a frame", Riff("WAVE", Cat({stereo16, Data(3)})),
         44, 3, 2, 16, 44100},
        {"two data chunks: the first is taken",
         Riff("WAVE", Cat({stereo16, Data(4), Chunk("data", Filled(8, 0xDD))})), 44, 4, 2, 16,
         44100},
        {"fmt declaring 14 bytes: bits per sample read from the next chunk's id",
         Riff("WAVE", Cat({ChunkDeclaring("fmt ", 14, FirstBytes(FormatRecord(1, 1, 8000, 0), 14)),
                           Chunk(std::string_view("\x10\0zz", 4), Filled(2, 0)), Data(2)})),
         52, 2, 1, 16, 8000},
        {"form declaring more than the file holds",
         RiffDeclaring("WAVE", 0xFFFFFFFFu, Cat({Fmt(1, 8000, 8), Data(4)})), 44, 4, 1, 8, 8000},
        {"data running past the form's declared end, its header inside",
         RiffDeclaring("WAVE", 4 + 24 + 8 + 2, Cat({Fmt(1, 8000, 8), Data(8)})), 44, 8, 1, 8,
         8000},
        {"odd data at the end of the file without its pad byte",
         RiffDeclaring("WAVE", 41, Cat({Fmt(1, 8000, 8), ChunkDeclaring("data", 5, Counting(5))})),
         44, 5, 1, 8, 8000},
    };
}

// A row should be wrong in one respect, so that a refusal proves the reason it names. The
// lower-case riff row, for example, still declares the right size, 4 + 24 + 12 = 40. Likewise the
// row whose first data chunk is empty has a good one after it, which must not be taken instead.
std::vector<TRefused> RefusedFiles()
{
    const Bytes mono8 = Fmt(1, 8000, 8);
    // A complete fake data chunk, used as the content of "skip". Its header lands at 12 + 24 + 8 =
    // 44, and the JUNK data starts at 64. Since 64 + 0xFFFFFFEC is 44 modulo 2^32, changing the
    // length of anything before JUNK means recomputing that size.
    const Bytes wrapTarget = Cat({Text("data"), U32(4), Text("fake")});
    // The data header starts at 36. A form size of 4 + 24 ends the form at 8 + 28 = 36, just
    // before it, and 4 + 24 + 4 ends it at 40, halfway through. A data size of 2^31 is one more
    // than a signed 32-bit size can hold. In the top-level wrap row a valid form sits at 8 and the
    // JUNK data at 64, and 64 + 0xFFFFFFC8 is 8 modulo 2^32. "LI" read as bits per sample is
    // 0x494C, or 18764.
    return {
        {"empty file", {}},
        {"no RIFF file at all", Text("Hallo, das ist keine WAV-Datei.\n")},
        {"big-endian RIFX", Cat({Text("RIFX"), U32(0x24000000), Text("WAVE"), mono8, Data(4)})},
        {"lower-case riff", Cat({Text("riff"), U32(40), Text("WAVE"), mono8, Data(4)})},
        {"form of another type", Riff("AVI ", Cat({mono8, Data(4)}))},
        {"lower-case form type", Riff("wave", Cat({mono8, Data(4)}))},
        {"form header cut off", Cat({Text("RIFF"), U32(100), Text("WA")})},
        {"no fmt chunk", Riff("WAVE", Data(4))},
        {"upper-case FMT",
         Riff("WAVE", Cat({Chunk("FMT ", FormatRecord(1, 1, 8000, 8)), Data(4)}))},
        {"fewer than 16 bytes left at the fmt data",
         Riff("WAVE", ChunkDeclaring("fmt ", 16, Filled(10, 1)))},
        {"fmt declaring more than the file holds",
         Riff("WAVE", Cat({ChunkDeclaring("fmt ", 1000, FormatRecord(1, 1, 8000, 8)), Data(4)}))},
        {"format tag 3, floating point",
         Riff("WAVE", Cat({Chunk("fmt ", FormatRecord(3, 1, 8000, 32)), Data(4)}))},
        {"format tag 0xFFFE, extensible even with 16-bit PCM inside",
         Riff("WAVE", Cat({Chunk("fmt ", Cat({FormatRecord(0xFFFE, 2, 44100, 16), U16(22),
                                              U16(16), U32(3), U16(1), Filled(14, 0)})),
                           Data(4)}))},
        {"0 channels", Riff("WAVE", Cat({Chunk("fmt ", FormatRecord(1, 0, 8000, 8)), Data(4)}))},
        {"3 channels", Riff("WAVE", Cat({Chunk("fmt ", FormatRecord(1, 3, 8000, 8)), Data(6)}))},
        {"4 bits", Riff("WAVE", Cat({Chunk("fmt ", FormatRecord(1, 1, 8000, 4)), Data(4)}))},
        {"12 bits", Riff("WAVE", Cat({Chunk("fmt ", FormatRecord(1, 1, 8000, 12)), Data(4)}))},
        {"24 bits", Riff("WAVE", Cat({Chunk("fmt ", FormatRecord(1, 1, 8000, 24)), Data(6)}))},
        {"32 bits", Riff("WAVE", Cat({Chunk("fmt ", FormatRecord(1, 1, 8000, 32)), Data(8)}))},
        {"fmt declaring 14 bytes: bits per sample read from \"LI\" of the next chunk",
         Riff("WAVE", Cat({ChunkDeclaring("fmt ", 14, FirstBytes(FormatRecord(1, 1, 8000, 8), 14)),
                           Chunk("LIST", Text("INFO")), Data(4)}))},
        {"no data chunk", Riff("WAVE", Cat({mono8, Chunk("fact", U32(4))}))},
        {"upper-case DATA", Riff("WAVE", Cat({mono8, Chunk("DATA", Filled(4, 1))}))},
        {"data before fmt", Riff("WAVE", Cat({Data(4), mono8}))},
        {"data declaring 0 bytes", Riff("WAVE", Cat({mono8, Chunk("data", {})}))},
        {"first of two data chunks declaring 0 bytes",
         Riff("WAVE", Cat({mono8, Chunk("data", {}), Data(4)}))},
        {"data declaring more than follows",
         Riff("WAVE", Cat({mono8, ChunkDeclaring("data", 100, Filled(50, 1))}))},
        {"data declaring 2^31 bytes",
         RiffDeclaring("WAVE", 0xFFFFFFFFu, Cat({mono8, ChunkDeclaring("data", 0x80000000u,
                                                                       Filled(8, 1))}))},
        {"data declaring 4 GiB - 1 bytes",
         RiffDeclaring("WAVE", 0xFFFFFFFFu, Cat({mono8, ChunkDeclaring("data", 0xFFFFFFFFu,
                                                                       Filled(8, 1))}))},
        {"data beyond the form's declared end",
         Cat({RiffDeclaring("WAVE", 4 + 24, mono8), Data(4)})},
        {"data header straddling the form's declared end",
         Cat({RiffDeclaring("WAVE", 4 + 24 + 4, mono8), Data(4)})},
        {"data header cut off by the end of the file",
         RiffDeclaring("WAVE", 0xFFFFFFFFu, Cat({mono8, Text("data"), Bytes{4, 0}}))},
        // A 32-bit position would wrap from the end of "JUNK" back onto the fake header
        // inside "skip" and load it.
        {"chunk size that wraps a 32-bit position back into the file",
         RiffDeclaring("WAVE", 0xFFFFFFFFu,
                       Cat({mono8, Chunk("skip", wrapTarget),
                            ChunkDeclaring("JUNK", 0xFFFFFFECu, Filled(8, 0))}))},
        {"top-level chunk size that wraps a 32-bit position back onto a form",
         Cat({Chunk("skip", Riff("WAVE", Cat({mono8, Data(4)}))),
              ChunkDeclaring("JUNK", 0xFFFFFFC8u, Filled(8, 0))})},
    };
}

} // namespace wavefixtures
