// Texts shown to the player in the device language, looked up by key.
//
// One string file per language ("Localized_zh.xml" on Chinese devices, else
// "Localized_en.xml"; plain text despite the ending), read into one ordered
// table on the first lookup. Lines look like:  "key" = "text";
#pragma once

#include <initializer_list>
#include <map>
#include <string>

// The text of `key`, or the key itself when the table has no such key. The
// answer stays valid for the life of the process. While the table is empty
// (no file yet, or a file that yielded nothing) every call reads the file.
const char* localized(const char* key);

// `text` with each "%d" replaced by the next number in turn. Texts come from the
// string files, so they are never handed to printf as a format.
std::string fillNumbers(const std::string& text, std::initializer_list<int> numbers);
// The text of `key` with its numbers filled in.
std::string localizedWith(const char* key, std::initializer_list<int> numbers);

// The string-file rules applied to a whole file: comment lines and lines
// without "=" are skipped, quotes, spaces and the closing ';' are trimmed,
// "\n" becomes a line feed, and the first line of a key wins.
std::map<std::string, std::string> parseLocalizedStrings(const std::string& text);

// A sheet frame with words painted in it, in the language of the texts:
// "taptostart.png" answers "taptostart_zh.png" while the Chinese string file
// is in use and the sheets hold that frame, else the name itself.
std::string localizedFrameName(const std::string& name);

// Empties the table so that the next lookup reads `file` (a resource name or
// an absolute path, for tests); null goes back to the language's file, as the
// settings do when the player picks another language.
// Texts handed out before stay valid.
void resetLocalizedTable(const char* file);
