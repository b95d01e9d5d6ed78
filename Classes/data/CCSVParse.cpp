/*
 * Turns delimited text into rows of field strings held in memory, which callers then read by row
 * and column. Text is cut into rows at line feeds first, and each row is then split by a plain or
 * a quoted field reader, so a quoted field cannot span lines. Both readers return the index where
 * their field ended, and the splitter resumes one past it. Repeated loads append to the same rows.
 */
#include "Classes/data/CCSVParse.h"

#include <cstdint>

#include "engine/base/Log.h"
#include "engine/resources/FileUtils.h"

CCSVParse::CCSVParse(std::string separators) : separators_(std::move(separators)) {}

bool CCSVParse::openFile(const char* path) {
    const std::string name = path ? path : "";
    std::vector<uint8_t> bytes;
    std::string error;
    if (!tp::FileUtils::getInstance()->readFile(name, bytes, error)) {
        tp::logError("CCSVParse: cannot read settings file %s: %s", name.c_str(), error.c_str());
        return false;
    }
    // Set only while parsing, so an error in text parsed directly is not blamed on an earlier
    // file.
    source_ = name;
    parse(std::string(bytes.begin(), bytes.end()));
    source_.clear();
    return true;
}

void CCSVParse::parse(const std::string& text) {
    size_t start = 0;
    // With <=, a text ending in a line feed gets one last pass at start == size, where the length
    // check adds no row.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        if (end > start) {
            bool unclosed = false;
            rows_.push_back(splitRow(text.substr(start, end - start), unclosed));
            if (unclosed) {
                // The row was just pushed, so its zero-based index is getRows() - 1, counting rows
                // from earlier loads too.
                tp::logError("CCSVParse: %s row %u has a quote that is never closed; it runs to the row's end",
                             source_.empty() ? "text" : source_.c_str(), getRows() - 1);
            }
            if (rows_.back().size() > cols_) cols_ = static_cast<unsigned>(rows_.back().size());
        }
        start = end + 1;
    }
}

std::vector<std::string> CCSVParse::splitRow(const std::string& row, bool& unclosedQuote) const {
    std::vector<std::string> fields;
    if (row.empty()) return fields;
    // Reading once more after a separator that ends the row gives the empty last field.
    size_t i = 0;
    size_t j = 0;
    do {
        std::string field;
        j = i < row.size() && row[i] == '"' ? readQuotedField(row, i + 1, field, unclosedQuote)
                                            : readPlainField(row, i, field);
        fields.push_back(std::move(field));
        // For "a;" the first pass ends at j = 1 and the second starts at i = 2, reads an empty
        // field and ends at j = 2, giving two fields.
        i = j + 1;
    } while (j < row.size());
    return fields;
}

size_t CCSVParse::readPlainField(const std::string& row, size_t from, std::string& field) const {
    size_t end = row.find_first_of(separators_, from);
    if (end == std::string::npos) end = row.size();
    field.assign(row, from, end - from);
    return end;
}

size_t CCSVParse::readQuotedField(const std::string& row, size_t from, std::string& field,
                                  bool& unclosedQuote) const {
    size_t k = from;
    while (k < row.size()) {
        if (row[k] != '"') {
            field += row[k++];
        } else if (k + 1 < row.size() && row[k + 1] == '"') {
            field += '"';
            k += 2;
        } else {
            // Closing quote: the rest up to the separator belongs to the field as it stands.
            std::string tail;
            // With ; as separator, the row "a""b"c;d yields a"bc here, then d.
            size_t end = readPlainField(row, k + 1, tail);
            field += tail;
            return end;
        }
    }
    unclosedQuote = true;
    // Returning the row's size ends the splitter's loop, and the text gathered so far is kept as
    // the last field.
    return row.size();
}

const char* CCSVParse::getData(unsigned row, unsigned col) const {
    if (row >= rows_.size() || col >= rows_[row].size()) return "";
    // The pointer refers to the parser's own string, so copy the text if it must outlive the
    // parser.
    return rows_[row][col].c_str();
}
