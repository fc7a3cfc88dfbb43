#pragma once
// One JSON object being written as compact text, for the member writers that
// put down their member themselves (its comma, key and value) where a
// record's declaration names them.
//
// Its state is whether it is in raw-value mode, whether a member has been
// written yet, and the output.  An ordinary object takes members.  The
// raw-value mode is the compact writer's form for passing a JSON text
// through; no member of a record is such a text, so there every member
// writer refuses with "expected value" and writes nothing.  No record's
// compact writer opens that mode: the text sink hands its member writers the
// ordinary object it has open.

#include <string>
#include <string_view>

#include "protocol/codec/error.h"

namespace codec {

class CompactObjectWriter {
public:
    // An ordinary object whose opening brace is already in `out`;
    // `member_written` says whether a member follows that brace yet.
    CompactObjectWriter(std::string& out, bool member_written) : out_(&out), member_written_(member_written) {}
    // Opens an ordinary object at the end of `out`.
    static CompactObjectWriter open(std::string& out);
    // The raw-value mode over `out`; opening it writes nothing.
    static CompactObjectWriter raw_value_mode(std::string& out);

    bool in_raw_value_mode() const { return raw_; }
    bool member_written() const { return member_written_; }
    const std::string& output() const { return *out_; }

    // A member's comma (unless it is the object's first), its key as a JSON
    // string and the colon; gives the output that the member's value is then
    // appended to.  The raw-value mode refuses: "expected value", with no
    // position, and nothing written.
    Result<std::string*> begin_member(std::string_view key);
    // The closing brace of an ordinary object (the raw-value mode opened none).
    void close();

private:
    std::string* out_;
    bool raw_ = false;
    bool member_written_ = false;
};

}  // namespace codec
