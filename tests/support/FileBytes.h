#pragma once

// A file's bytes exactly as they are, for test programs with or without JUCE.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

// Empty when the file cannot be read.
inline std::string readFileBytes (const std::filesystem::path& path)
{
    std::ifstream in (path, std::ios::binary);
    return { std::istreambuf_iterator<char> (in), std::istreambuf_iterator<char>() };
}

// Replaces the file, making its folder first where there is none.
inline void writeFileBytes (const std::filesystem::path& path, const std::string& bytes)
{
    if (path.has_parent_path())
        std::filesystem::create_directories (path.parent_path());

    std::ofstream (path, std::ios::binary) << bytes;
}
