#pragma once

#include <string>
#include <string_view>

namespace sifterly {

// How the send dialogs name the local file of a URL and decide whether a URL
// and a file name may be sent. Local paths follow Linux rules ("/").

// The folder named after a URL's host part: the scheme and "://" go, every
// "." and ":" becomes "_" ("http://a.b.c:8080" gives "a_b_c_8080").
std::string HostFolderName(std::string_view Host);

// The sub-folder a download of a URL goes to below the manager's folder:
// empty unless dirFromURL (the "Dir from URL" option) is on; then the host's
// folder name followed by the URL's directory, its "/" kept; a sub-folder
// that is not empty always ends in "/". Segments that
// would leave the download folder or name no folder ("", ".", "..") are
// dropped: a page cannot steer a download outside the folder the user chose.
std::string LocalSubFolder(std::string_view Host, std::string_view Dir, bool dirFromURL);

// The URL as its local name is made from: the query cut off from the first
// "?", starting one byte earlier when a "/" stands before it.
std::string_view WithoutQuery(std::string_view URL);

// The proposed local file name of URL below folder: folder, then
// LocalSubFolder of the URL's host and directory (with dirFromURL), then its file part with
// everything from the first "#" cut; a URL without a file part is named after
// its host with ".htm".
std::string ProposedFileName(std::string_view URL, std::string_view folder, bool dirFromURL);

// A URL a manager can take: its host part, lower-cased, begins with "http://"
// or "ftp://" and has at least one byte after the "://".
bool IsSendableURL(std::string_view URL);

// The last component of a local file name: the text after its last "/".
std::string_view LastComponent(std::string_view name);

// A file name without the bytes the managers cannot take in one: < > " [ ] |.
bool IsValidFileName(std::string_view name);

}  // namespace sifterly
