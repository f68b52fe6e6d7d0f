/*
 * Writes the accepted and refused WAVE fixtures into the folder named on the command line, as
 * starting inputs for the fuzzer.
 */
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "WaveFixtures.h"

namespace {

void Write(const std::filesystem::path &Path, const wavebytes::Bytes &Bytes)
{
    std::ofstream out(Path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(Bytes.data()), std::streamsize(Bytes.size()));
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    // The count runs on through both loops: with 18 accepted files, the first refused one is
    // refused-18.wav. Adding an accepted row therefore renames the refused seeds.
    int n = 0;
    for (const auto &accepted : wavefixtures::AcceptedFiles())
        Write(folder / ("accepted-" + std::to_string(n++) + ".wav"), accepted.File);
    for (const auto &refused : wavefixtures::RefusedFiles())
        Write(folder / ("refused-" + std::to_string(n++) + ".wav"), refused.File);
    return 0;
}
