#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace sifterly {

// Whole-file reads and path texts. Paths follow Linux rules: "/" separates.
std::optional<std::string> readWholeFile(const std::string& path);
// Opens a file that is not a folder for reading and returns its descriptor
// (the caller closes it), or -1 with errno telling why (EISDIR for a folder).
// size, when given, receives the file's size.
int openFileForReading(const std::string& path, std::size_t* size = nullptr);
bool fileExists(const std::string& path);       // a file that is not a folder
bool directoryExists(const std::string& path);  // a folder
// Creates the folder and every missing parent; true when it exists afterwards.
bool forceDirectories(const std::string& path);
// The text after the last "/" (the whole text when there is none).
std::string extractFileName(std::string_view path);
// The text up to and including the last "/" (empty when there is none).
std::string extractFilePath(std::string_view path);
// The extension of the file name, dot included ("" when none), as written.
std::string extractFileExt(std::string_view path);
// The path with the extension of its file name replaced by ext (which holds
// its dot, or is empty to remove the extension).
std::string changeFileExt(std::string_view path, std::string_view ext);

}  // namespace sifterly
