/*
 * Gathers the decoded bytes of split files while the inputs are read, and puts each file together
 * at the end. Begin finds or makes the File for a part's key and returns the stream that Place
 * opens; End then records the length and checks, or Abandon drops the part. One part is open at a
 * time, held in current_, currentNumber_ and stream_. Finish comes after the last input: complete
 * messages are read back first, then Settle takes each other file through Check to Written, or to
 * Keep when it is not whole.
 */
#include "JoinWriter.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <stdexcept>
#include <utility>

#include "CliArgs.h"
#include "PartWriter.h"
#include "codec/Crc32.h"

namespace tarvimo::cli {

// The latest accepted copy of one part. `place` counts in the spill when `spilled` is set and in
// the main temporary otherwise, so the two have to be read together.
struct JoinWriter::Piece {
    unsigned number = 0;
    std::optional<std::int64_t> offset; // where it goes, when the part said
    std::int64_t place = 0;             // where its bytes are, in the main temporary or the spill
    std::int64_t length = 0;
    bool spilled = false;
    bool good = false;
    // Set by End, once `length` is known; Wrote compares only with parts that have it.
    bool ended = false;
    std::string reason;
    std::optional<std::uint32_t> crc;
    std::string where; // "SOURCE: line N"
};

// State of one joined file. files_ owns it through a pointer, so references to it and the pointers
// in byKey_ stay valid while the list grows.
struct JoinWriter::File {
    std::string key;
    std::string name; // UTF-8, from the first part that gives one
    std::optional<unsigned> mode;
    mail::Encoding encoding = mail::Encoding::UU;
    bool message = false;
    bool byOffset = false;
    unsigned total = 0;
    std::optional<std::int64_t> size;
    std::optional<std::uint32_t> crc;
    unsigned ordinal = 0;
    std::string path; // where the main temporary will go, when nothing changes
    std::unique_ptr<platform::PendingFile> main;
    std::unique_ptr<platform::PendingFile> spill;
    std::int64_t spillEnd = 0;
    std::int64_t placedEnd = 0; // the parts 1..placedThrough are in the main temporary, in order
    unsigned placedThrough = 0;
    std::int64_t mainEnd = 0; // how far anything was written in the main temporary
    bool overlapped = false;  // a part was written over another's bytes in the main temporary
    std::string failure;      // the temporary could not be made or written
    // Ordered by part number; Check, InPlace and Assemble need that order to work out where a part
    // without an offset begins.
    std::map<unsigned, Piece> pieces;
    // Set by Finish before it handles the file; from then on Begin refuses parts with the same
    // key.
    bool done = false;
};

namespace {

constexpr std::size_t kCopyBytes = std::size_t{256} * 1024;

// The part of the key after its kind: a name to start from when no part gave one.
[[nodiscard]] std::string HintOf(const std::string& key) {
    // Only the first colon splits: "a:b:c" gives "b:c".
    const auto colon = key.find(':');
    return colon == std::string::npos ? key : key.substr(colon + 1);
}

// "1-3, 5, 7-9"
[[nodiscard]] std::string Ranges(const std::vector<unsigned>& numbers) {
    std::string text;
    // The numbers must ascend without repeats, as a map walk or a counting loop gives them. For 1,
    // 2, 3, 5 the inner loop stops with j at index 2 and "1-3" is added; i goes on at index 3 and
    // adds ", 5".
    for (std::size_t i = 0; i < numbers.size();) {
        std::size_t j = i;
        while (j + 1 < numbers.size() && numbers[j + 1] == numbers[j] + 1)
            ++j;
        if (!text.empty())
            text += ", ";
        text += std::to_string(numbers[i]);
        if (j > i) {
            // Two appends: gcc 12's -Wrestrict misreads "-" + to_string(...) in the i686 build.
            text += '-';
            text += std::to_string(numbers[j]);
        }
        i = j + 1;
    }
    return text;
}

[[nodiscard]] std::string Hex(std::uint32_t v) {
    static const char digits[] = "0123456789abcdef";
    std::string s(8, '0');
    // Filled from the right, so leading zeros stay: 0x1a2b gives "00001a2b".
    for (int i = 7; i >= 0; --i, v >>= 4)
        s[static_cast<std::size_t>(i)] = digits[v & 15];
    return s;
}

// Copies `length` bytes from `from` at `fromPos` to `to` at `toPos` through one bounded buffer.
void Copy(TStream& from, std::int64_t fromPos, std::int64_t length, TStream& to, std::int64_t toPos) {
    // Uninitialised: only what was read is written, and a small part should not pay for
    // zeroing the whole buffer.
    const auto buffer = std::make_unique_for_overwrite<char[]>(kCopyBytes);
    from.SetPosition(fromPos);
    to.SetPosition(toPos);
    // A read may give less than was asked for, so the count goes down by what really came. 600 KiB
    // takes at least three rounds: 256, 256 and 88.
    while (length > 0) {
        const auto want = static_cast<std::size_t>(std::min<std::int64_t>(length, kCopyBytes));
        const std::size_t got = from.Read(buffer.get(), want);
        // Without this stop, a temporary shorter than the recorded lengths would keep the loop
        // running for ever.
        if (got == 0)
            throw std::runtime_error("the temporary file ended early");
        to.Write(buffer.get(), got);
        length -= static_cast<std::int64_t>(got);
    }
}

} // namespace

JoinWriter::JoinWriter(const CliIo& io, OutputNames& names, const JoinRules& rules)
    : io_(io), names_(names), rules_(rules) {}

// Defined here because the header only declares File, and unique_ptr needs the complete type to
// delete it.
JoinWriter::~JoinWriter() = default;

void JoinWriter::Say(const std::string& where, const std::string& text) const {
    io_.err(std::string(kProgram) + ": " + where + ": " + text + "\n");
}

// Finds the file by its key or makes it at its first part. That part fixes the encoding, the
// message flag and the ordinal; name, mode, total and size each come from the first part that
// gives them, so a later, different value changes nothing here.
JoinWriter::File& JoinWriter::FileFor(const mail::PartInfo& info) {
    const mail::JoinInfo& join = *info.join;
    File*& slot = byKey_[join.key];
    if (slot == nullptr) {
        files_.push_back(std::make_unique<File>());
        slot = files_.back().get();
        slot->key = join.key;
        slot->encoding = info.encoding;
        slot->message = join.message;
        slot->byOffset = join.offset.has_value();
        // Counted after the push, so the first file gets 1, the number OutputNames puts in
        // "unnamed-1".
        slot->ordinal = static_cast<unsigned>(files_.size());
    }
    File& file = *slot;
    if (file.name.empty() && !info.name.empty())
        file.name = info.name;
    if (!file.mode && info.mode)
        file.mode = info.mode;
    if (file.total == 0 && join.total != 0)
        file.total = join.total;
    if (!file.size && join.size)
        file.size = join.size;
    return file;
}

TStream* JoinWriter::Begin(const mail::PartInfo& info, const std::string& source) {
    // Cleared first, so that End and Abandon do nothing when this part is passed over below.
    current_ = nullptr;
    stream_.reset();
    File& file = FileFor(info);
    const unsigned number = info.join->number;
    const std::string where = source + ": line " + std::to_string(info.firstLine);
    if (file.done)
        return nullptr;
    if (const auto old = file.pieces.find(number); old != file.pieces.end() && old->second.good) {
        Say(where,
            "part " + std::to_string(number) + " again (first at " + old->second.where + "): passed over");
        return nullptr;
    }
    Piece piece;
    piece.number = number;
    piece.offset = info.join->offset;
    piece.where = where;
    const auto replaced = file.pieces.find(number);
    if (replaced != file.pieces.end())
        Say(where, "part " + std::to_string(number) + " again: replaces the damaged one at " +
                       replaced->second.where);
    // The new record takes the place of the damaged one, but the old bytes stay in the temporary
    // until InPlace judges them. If this copy is abandoned too, the part counts as missing.
    file.pieces[number] = piece;
    current_ = &file;
    currentNumber_ = number;
    return Place(file, file.pieces[number]);
}

// Picks the place for the part's bytes and makes the temporaries when first needed. Errors are
// held in file.failure instead of being thrown: the part gets a stream without a target, the run
// goes on, and Check reports the failure at the end.
TStream* JoinWriter::Place(File& file, Piece& piece) {
    if (rules_.list || !file.failure.empty()) {
        stream_ = std::make_unique<PartStream>(nullptr);
        return stream_.get();
    }
    try {
        if (!file.main) {
            // A provisional choice: the name is not marked as written yet, and the notes are
            // dropped because Settle chooses again and tells them then.
            const OutputTarget target =
                names_.Choose(file.name.empty() ? HintOf(file.key) : file.name, file.ordinal);
            if (target.path.empty())
                throw std::runtime_error("no free name for the joined file");
            file.path = target.path;
            file.main = platform::CreatePendingFile(
                file.path, platform::OutputRules::Replacing(target.replace).WithMode(file.mode));
        }
        TStream* out = &file.main->Stream();
        if (piece.offset) {
            piece.place = *piece.offset;
        } else if (piece.number == file.placedThrough + 1) {
            // With parts 1 and 2 of 100 bytes each in, placedThrough is 2 and placedEnd is 200.
            // Part 3 goes straight to byte 200; part 5 goes to the spill, and so does a second
            // copy of part 1.
            piece.place = file.placedEnd;
        } else {
            if (!file.spill) {
                file.spill =
                    platform::CreatePendingFile(file.path + ".spill", platform::OutputRules::Replacing(true));
            }
            out = &file.spill->Stream();
            piece.spilled = true;
            // spillEnd moves only in End, so the next part that spills writes over the bytes of an
            // abandoned one.
            piece.place = file.spillEnd;
        }
        out->SetPosition(piece.place);
        stream_ = std::make_unique<PartStream>(out);
    } catch (const std::exception& e) {
        file.failure = e.what();
        stream_ = std::make_unique<PartStream>(nullptr);
    }
    return stream_.get();
}

void JoinWriter::End(const mail::PartInfo& info, const mail::PartResult& result) {
    if (current_ == nullptr)
        return;
    File& file = *std::exchange(current_, nullptr);
    // A part may find out that it is the last (its end line came) before the count said.
    if (info.join && info.join->total != 0 && (file.total == 0 || info.join->total < file.total))
        file.total = info.join->total;
    Piece& piece = file.pieces[currentNumber_];
    // Place makes no stream of another type, which is what permits this cast.
    auto* counted = static_cast<PartStream*>(stream_.get());
    piece.length = counted->Bytes();
    piece.ended = true;
    piece.good = result.complete;
    piece.reason = result.reason;
    piece.crc = result.crc32;
    if (result.fileCrc32 && !file.crc)
        file.crc = result.fileCrc32;
    if (result.fileSize && !file.size)
        file.size = result.fileSize;
    // The first failure is kept and ends the writing of the whole file, since Place gives later
    // parts no target.
    if (!counted->Failure().empty() && file.failure.empty())
        file.failure = counted->Failure();
    stream_.reset();
    if (!piece.spilled)
        Wrote(file, piece.number, piece.place, piece.length);
    if (piece.spilled) {
        file.spillEnd += piece.length;
    } else if (!piece.offset && piece.number == file.placedThrough + 1) {
        // A damaged part moves the end as well, so the next one follows its actual length. If the
        // replacement has another length, InPlace finds the later parts out of place.
        file.placedEnd += piece.length;
        file.placedThrough = piece.number;
    }
}

void JoinWriter::Abandon() {
    if (current_ == nullptr)
        return;
    File& file = *std::exchange(current_, nullptr);
    const Piece& piece = file.pieces[currentNumber_];
    // The part is forgotten, but its bytes remain in the main temporary, so they still count for
    // mainEnd and for overlap.
    if (!piece.spilled)
        Wrote(file, piece.number, piece.place, static_cast<PartStream*>(stream_.get())->Bytes());
    file.pieces.erase(currentNumber_);
    stream_.reset();
}

// Bytes of part `number` went to the main temporary: over another part's, when they met one.
void JoinWriter::Wrote(File& file, unsigned number, std::int64_t place, std::int64_t length) {
    file.mainEnd = std::max(file.mainEnd, place + length);
    for (const auto& [n, other] : file.pieces) {
        // Ranges are half open: bytes 90 to 140 meet a part at 0 with length 100, as 90 < 100 and
        // 0 < 140, while a range from 100 does not. The flag is not cleared later, because the
        // bytes written over cannot be brought back.
        if (n != number && !other.spilled && other.ended && place < other.place + other.length &&
            other.place < place + length)
            file.overlapped = true;
    }
}

// Why the file is not whole, or "".
std::string JoinWriter::Check(File& file) const {
    if (!file.failure.empty())
        return file.failure;
    std::vector<unsigned> missing;
    // Without a total the highest number met stands in for it, so the holes below it are still
    // named; the file counts as incomplete all the same.
    unsigned last = file.total;
    if (last == 0 && !file.pieces.empty())
        last = file.pieces.rbegin()->first;
    for (unsigned n = 1; n <= last; ++n) {
        if (!file.pieces.count(n))
            missing.push_back(n);
    }
    std::string why;
    // With a total of 5 and parts 1, 2 and 5 in, this gives "missing parts 3-4 of 5".
    if (!missing.empty())
        why = "missing part" + std::string(missing.size() > 1 ? "s " : " ") + Ranges(missing) +
              (file.total != 0 ? " of " + std::to_string(file.total) : "");
    if (file.total == 0)
        why += std::string(why.empty() ? "" : "; ") + "no part gives the number of parts";
    for (const auto& [n, piece] : file.pieces) {
        if (file.total != 0 && n > file.total)
            why += std::string(why.empty() ? "" : "; ") + "part " + std::to_string(n) + " is past the last";
        else if (!piece.good)
            why += std::string(why.empty() ? "" : "; ") + "part " + std::to_string(n) + " (" + piece.where +
                   "): " + (piece.reason.empty() ? "damaged" : piece.reason);
    }
    if (!why.empty())
        return why;
    if (file.overlapped)
        return "a damaged part ran over the bytes of another";
    std::int64_t end = 0;
    std::uint32_t crc = 0;
    bool crcKnown = true;
    for (const auto& [n, piece] : file.pieces) {
        // `end` is the sum of the lengths so far, so a different offset means a gap or an overlap.
        // The message counts bytes from 1, the code from 0.
        if (piece.offset && *piece.offset != end)
            return "part " + std::to_string(n) + " starts at byte " + std::to_string(*piece.offset + 1) +
                   ", not where part " + std::to_string(n - 1) + " ends (" + std::to_string(end + 1) + ")";
        end += piece.length;
        // One part without a CRC leaves the combined value unknown for good, and the file's own
        // CRC is then not compared.
        crcKnown = crcKnown && piece.crc.has_value();
        // Joins the CRC of the parts so far with that of the next one by its length, without
        // reading a byte again. The start value 0 is the CRC-32 of no bytes.
        if (crcKnown)
            crc = codec::Crc32Combine(crc, *piece.crc, static_cast<std::uint64_t>(piece.length));
    }
    if (file.size && *file.size != end)
        return "joined " + std::to_string(end) + " bytes, the parts give the size " +
               std::to_string(*file.size);
    if (file.crc && crcKnown && *file.crc != crc)
        return "CRC-32 of the joined file is " + Hex(crc) + ", the parts give " + Hex(*file.crc);
    return "";
}

// Whether every part in the main temporary already stands at its place in the file.
bool JoinWriter::InPlace(const File& file) const {
    // Say a damaged part 1 of 90 bytes put part 2 at 90, and the replacement in the spill has 100
    // bytes. Part 2 now belongs at 100, so the answer is no. Spilled parts are not tested, as
    // Assemble copies them in either case.
    std::int64_t at = 0;
    for (const auto& [n, piece] : file.pieces) {
        const std::int64_t target = piece.offset.value_or(at);
        if (!piece.spilled && piece.place != target)
            return false;
        at = target + piece.length;
    }
    // Bytes past the end (a damaged part longer than the copy that replaced it) would stay.
    return file.mainEnd <= at;
}

// Copies the parts that are not at their place yet (all of them when `all`) to `to`.
void JoinWriter::Assemble(File& file, TStream& to, bool all) {
    file.main->Stream().Flush();
    if (file.spill)
        file.spill->Stream().Flush();
    // Follows the end of the part before. Parts without offsets close up over a missing one: with
    // part 1 (100 bytes) and part 3 in, part 3 goes to byte 100.
    std::int64_t at = 0;
    for (const auto& [n, piece] : file.pieces) {
        const std::int64_t target = piece.offset.value_or(at);
        // When `all` is false, `to` is the main temporary itself. That needs a yes from InPlace
        // first, or a copied part could run over one that still has to move.
        if (all || piece.spilled) {
            TStream& from = piece.spilled ? file.spill->Stream() : file.main->Stream();
            Copy(from, piece.place, piece.length, to, target);
        }
        at = target + piece.length;
    }
    to.Flush();
}

// Puts the file's bytes, in their order, under `path`; gives why not, or "".
std::string JoinWriter::Written(File& file, const std::string& path, bool replace) {
    try {
        // The short way copies only the spilled parts and commits the main temporary. That one was
        // made for file.path, so any other name takes a new file and a full copy.
        if (path == file.path && InPlace(file)) {
            Assemble(file, file.main->Stream(), false);
            file.main->Commit();
            return "";
        }
        const auto fresh =
            platform::CreatePendingFile(path, platform::OutputRules::Replacing(replace).WithMode(file.mode));
        Assemble(file, fresh->Stream(), true);
        // Comes last, so that an error while copying leaves nothing committed under `path`.
        fresh->Commit();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

void JoinWriter::List(const File& file, const std::string& why) const {
    std::vector<unsigned> numbers;
    std::int64_t bytes = 0;
    for (const auto& [n, piece] : file.pieces) {
        numbers.push_back(n);
        bytes += piece.length;
    }
    std::string line = file.path + "\t" + std::to_string(bytes) + "\t" + MethodName(file.encoding) +
                       "\tparts " + Ranges(numbers) +
                       (file.total != 0 ? " of " + std::to_string(file.total) : "");
    if (!why.empty())
        line += "\tincomplete: " + why;
    io_.out(line + "\n");
}

// Gives false even when the bytes were saved, so that Settle passes on a failure and Finish counts
// the file.
bool JoinWriter::Keep(File& file, const std::string& why) {
    const std::string shown = file.path.empty() ? HintOf(file.key) : file.path;
    if (rules_.list) {
        List(file, why);
        return false;
    }
    if (rules_.strict || !file.main || file.message || !file.failure.empty()) {
        Say(shown, "incomplete, not written: " + why);
        return false;
    }
    // The suffix is added before the choice, so a second incomplete file of the same name is
    // numbered like any other.
    const OutputTarget target =
        names_.Choose((file.name.empty() ? HintOf(file.key) : file.name) + ".incomplete", file.ordinal);
    if (target.path.empty()) {
        Say(shown, "incomplete, not written: " + why);
        return false;
    }
    Say(shown, "incomplete, kept as " + target.path + ": " + why);
    if (const std::string failure = Written(file, target.path, target.replace); !failure.empty()) {
        Say(target.path, failure);
        return false;
    }
    names_.Written(target.path);
    return false;
}

// Puts a complete file in place; false when it is not complete or could not be written.
bool JoinWriter::Settle(File& file) {
    const std::string why = Check(file);
    if (rules_.list) {
        // Listing made no temporary, so the path is chosen only here. Marking it as written makes
        // a later file of the same name show the number it would get.
        OutputTarget target = names_.Choose(file.name.empty() ? HintOf(file.key) : file.name, file.ordinal);
        file.path = target.path;
        names_.Written(file.path);
        List(file, why);
        return why.empty();
    }
    if (!why.empty())
        return Keep(file, why);
    // Chosen again because the name may have gone since Place. Two files called a.zip can both
    // start under that name; once the first is settled, the second gets a number, such as a.1.zip,
    // and Written makes it by a full copy.
    const OutputTarget target = names_.Choose(file.name.empty() ? HintOf(file.key) : file.name, file.ordinal);
    for (const std::string& note : target.notes)
        Say(file.path, note);
    if (target.path.empty())
        return false;
    // An empty answer from Check means that part 1 is in and no failure was noted, so file.main
    // exists here.
    if (const std::string failure = Written(file, target.path, target.replace); !failure.empty()) {
        Say(target.path, failure);
        return false;
    }
    // Marked only after success, so a file that could not be written does not use up the name.
    names_.Written(target.path);
    std::int64_t bytes = 0;
    for (const auto& [n, piece] : file.pieces)
        bytes += piece.length;
    io_.out(target.path + "\t" + std::to_string(bytes) + "\t" + MethodName(file.encoding) + "\n");
    return true;
}

unsigned JoinWriter::Finish(const JoinedMessageReader& reread) {
    unsigned failed = 0;
    // A joined message may hold joined parts of its own: the list grows while it is read.
    for (std::size_t i = 0; i < files_.size(); ++i) {
        File& file = *files_[i];
        if (!file.message || file.done)
            continue;
        file.done = true;
        const std::string why = Check(file);
        // Listing stores no bytes, so there is nothing to read back even when all the parts came.
        if (!why.empty() || rules_.list || !file.main) {
            if (!why.empty()) {
                Say("message/partial " + HintOf(file.key), "incomplete, not read: " + why);
                ++failed;
            }
            continue;
        }
        try {
            // Never committed: the joined message is only read again, and goes with the temporary.
            std::unique_ptr<platform::PendingFile> whole;
            if (InPlace(file)) {
                Assemble(file, file.main->Stream(), false);
            } else {
                whole =
                    platform::CreatePendingFile(file.path + ".whole", platform::OutputRules::Replacing(true));
                Assemble(file, whole->Stream(), true);
            }
            TStream& text = whole ? whole->Stream() : file.main->Stream();
            // The writing left the position elsewhere, and the reader is promised the start of the
            // text.
            text.SetPosition(0);
            reread(text, "message/partial " + HintOf(file.key));
        } catch (const std::exception& e) {
            Say("message/partial " + HintOf(file.key), e.what());
            ++failed;
        }
        file.main.reset();
        file.spill.reset();
    }
    // Waits until the messages are read, because they may have brought more parts of these files.
    for (const auto& file : files_) {
        if (file->message || file->done)
            continue;
        file->done = true;
        if (!Settle(*file))
            ++failed;
        file->main.reset(); // a temporary not put in place goes now, not at the end of the run
        file->spill.reset();
    }
    return failed;
}

} // namespace tarvimo::cli
