// CCSVParse: reader of the settings tables under "settings/".
//
// The dialect: rows end at line feeds (runs of them count as one, so there are
// no empty rows; a carriage return stays in the row's last field); fields end
// at any character of the separator string; a field that starts with a double
// quote runs to the next lone quote, "" inside it stands for one quote, and
// whatever follows the closing quote up to the separator is kept. Nothing is
// trimmed.
#pragma once

#include <string>
#include <vector>

class CCSVParse {
public:
    // Every settings file uses ";".
    explicit CCSVParse(std::string separators = ";");

    // Reads the whole file through the engine's file access (a name under the
    // asset folder, or an absolute path) and appends its rows. A file that
    // cannot be read adds no rows, logs an error naming it and returns false.
    bool openFile(const char* path);
    // Appends the rows of text already in memory.
    void parse(const std::string& text);

    // The field text, or "" when the row or column does not exist.
    const char* getData(unsigned row, unsigned col) const;
    unsigned getRows() const { return static_cast<unsigned>(rows_.size()); }
    // The largest number of fields seen in one row.
    unsigned getCols() const { return cols_; }

private:
    std::vector<std::string> splitRow(const std::string& row, bool& unclosedQuote) const;
    size_t readPlainField(const std::string& row, size_t from, std::string& field) const;
    size_t readQuotedField(const std::string& row, size_t from, std::string& field, bool& unclosedQuote) const;

    std::string separators_;
    std::vector<std::vector<std::string>> rows_;
    unsigned cols_ = 0;
    std::string source_;  // named in error lines
};
