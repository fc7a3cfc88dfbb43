#pragma once
// The pieces every debugging form is built from: quoted texts and paths, the
// validated-text forms, and the "Name { field: value, ... }" layout.  A
// debugging form is a pure function of the value and always one line, so the
// same error always reads the same in a route's 400 text.

#include <string>
#include <string_view>

namespace store {

// False for characters a quoted text escapes as \u{...}.
bool is_printable(char32_t c);

// Appends the text between double quotes: NUL, tab, carriage return and line
// feed as \0 \t \r \n; backslash and double quote behind a backslash; other
// non-printable characters as \u{hex}.  Bytes that are not valid UTF-8 (a
// file name on Linux may hold any bytes) are kept, each as \x and two hex
// digits, so nothing of the text is lost and the result stays valid UTF-8.
void write_quoted_text(std::string& out, std::string_view text);

// Identifier("...") and OrderingToken("...").
void write_identifier_form(std::string& out, std::string_view text);
void write_ordering_token_form(std::string& out, std::string_view text);

// Writes "Name { " and then, one field at a time, "name: " with ", " between
// fields; close() writes " }".  The caller writes each value right after
// field() returns.
class FieldsForm {
public:
    FieldsForm(std::string& out, std::string_view name);
    std::string& field(std::string_view name);
    void close();

private:
    std::string& out_;
    bool first_ = true;
};

// Name(...) around one unnamed value: open() writes "Name(", the caller the
// value, close_unnamed() the ")".
void open_unnamed(std::string& out, std::string_view name);
inline void close_unnamed(std::string& out) { out += ')'; }

}  // namespace store
