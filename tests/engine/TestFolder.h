/*
 * Gives a gtest fixture its own scratch folder: SetUp makes it before the test body runs, TearDown
 * deletes it afterwards, and the helpers in between work on m_folder. Contents is static and takes
 * a full path, such as the one Put returns.
 */
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "WaveBytes.h"

// A fresh folder per test, removed afterwards, with helpers to put bytes in and read them back.
class TestFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::random_device random;
        m_folder = std::filesystem::temp_directory_path()
                 / ("knautscher-test-" + std::to_string(random()));
        std::filesystem::create_directories(m_folder);
    }

    void TearDown() override
    {
        // With an error code these calls report failure instead of throwing, so cleanup cannot
        // throw a filesystem error out of TearDown.
        std::error_code ignored;
        // A test may have taken write permission from the folder, and its entries could not be
        // deleted then. This restores the owner's rights on the folder itself, not on what is
        // inside.
        std::filesystem::permissions(m_folder, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(m_folder, ignored);
    }

    std::filesystem::path Folder() const { return m_folder; }

    std::filesystem::path Put(const std::filesystem::path &name, const wavebytes::Bytes &bytes)
    {
        const std::filesystem::path path = m_folder / name;
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
        // The stream closes on return, so the bytes are written out before the caller uses the
        // path.
        return path;
    }

    static wavebytes::Bytes Contents(const std::filesystem::path &path)
    {
        std::ifstream in(path, std::ios::binary);
        // Stream buffer iterators skip no whitespace. A file that cannot be opened gives an empty
        // result, just like an empty file.
        return wavebytes::Bytes(std::istreambuf_iterator<char>(in), {});
    }

    // Every entry of the folder, so a test can tell that nothing was left behind.
    std::vector<std::string> Entries() const
    {
        std::vector<std::string> names;
        for (const auto &entry : std::filesystem::directory_iterator(m_folder))
            names.push_back(entry.path().filename().string());
        // Directory iteration has no specified order; sorting lets a test compare against a fixed
        // list.
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::filesystem::path m_folder;
};
