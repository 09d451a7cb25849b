/*
 * Runs jobs through TForm1 as a user would, with a fake view in place of the window, and boils
 * what the view recorded down to an Outcome. Run fills in the fields, presses Button1 and collects
 * the messages; Serialize and Parse carry the result out of a child process. FormFaultTest
 * prepares the directories and the input, and its inBefore is the sum later checks compare with.
 */
#include "FormFixture.h"

#include "../../src/platform/Platform.h"

namespace tarvimo::faults {

std::string Outcome::Serialize() const
{
    std::string s = done ? "D" : "-";
    // The literal is split because E is a hex digit and would be read as part of the escape. A
    // finished job with one info "ok" becomes D, 0x1E, "Iok".
    for (const auto& e : exceptions)
        s += "\x1e" "E" + e;
    for (const auto& i : infos)
        s += "\x1e" "I" + i;
    return s;
}

Outcome Outcome::Parse(const std::string& text)
{
    Outcome o;
    o.done = !text.empty() && text[0] == 'D';
    std::size_t at = text.find('\x1e');
    while (at != std::string::npos) {
        const std::size_t next = text.find('\x1e', at + 1);
        // The last field has no separator after it and runs to the end of the text.
        const std::string field = text.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1);
        if (!field.empty() && field[0] == 'E')
            o.exceptions.push_back(field.substr(1));
        else if (!field.empty() && field[0] == 'I')
            o.infos.push_back(field.substr(1));
        else
            o.exceptions.push_back("unreadable outcome: " + text);
        at = next;
    }
    return o;
}

FormJob::FormJob(std::string programDir)
{
    env.programDir = std::move(programDir);
    env.now = [] { return platform::LocaleFormats{"15.12.2026", "10:00:00"}; };
    env.separators = [] { return platform::NumberSeparators{",", "."}; };
}

TForm1& FormJob::Form()
{
    // Created late, so a test can still replace parts of env, such as openInput, before the first
    // run.
    if (!form_) {
        form_ = std::make_unique<TForm1>(view, env);
        form_->Create();
    }
    return *form_;
}

Outcome FormJob::Run(const std::string& in, const std::string& out, Action action, Method method,
                     std::deque<bool> confirms)
{
    TForm1& form = Form();
    view.edits[EditId::Edit1] = in;
    view.edits[EditId::Edit2] = out;
    view.items[RadioId::RGAction] = action;
    view.items[RadioId::RGMethod] = method;
    view.confirmAnswers = std::move(confirms);
    // The view keeps messages from earlier jobs on the same form; with two infos already there,
    // this job's begin at index 2.
    const std::size_t infosBefore = view.infos.size();
    const std::size_t exceptionsBefore = view.exceptions.size();
    form.Clicked(ButtonId::Button1);

    Outcome o;
    o.infos.assign(view.infos.begin() + static_cast<std::ptrdiff_t>(infosBefore), view.infos.end());
    o.exceptions.assign(view.exceptions.begin() + static_cast<std::ptrdiff_t>(exceptionsBefore), view.exceptions.end());
    for (const auto& info : o.infos)
        o.done = o.done || info == FormText::Done;
    return o;
}

FormFaultTest::FormFaultTest() : prog(tmp / "prog"), in(tmp / "input.bin")
{
    // The separator is the one the scratch path ends with; CreateDir then gets the name without
    // it.
    prog += prog.back() == '/' || prog.back() == '\\' ? "" : std::string(1, tmp.Path().back());
    (void)platform::CreateDir(prog.substr(0, prog.size() - 1));
    WriteFile(in, Bytes(100000, 7));
    inBefore = SumOf(in);
}

void FormFaultTest::ExpectNoRecord(const std::string& out) const
{
    EXPECT_FALSE(Exists(out + ".~~~")) << "an info file was written after a failed run";
    // The info file may also land in the program directory under the output's bare name:
    // "/t/out.txt" gives "out.txt.~~~" there. With no separator in the path, npos + 1 is 0 and the
    // whole name is used.
    EXPECT_FALSE(Exists(prog + out.substr(out.find_last_of("/\\") + 1) + ".~~~"));
    EXPECT_FALSE(Exists(History())) << "a history record was written after a failed run";
}

std::string Encoded(const std::string& plain, Method method)
{
    TMemoryStream in(plain);
    TMemoryStream out;
    TTextCodec codec;
    codec.Method = method == kMime ? uuBase64 : uuCode;
    codec.InputStream = &in;
    codec.OutputStream = &out;
    codec.Encode();
    return out.Bytes();
}

} // namespace tarvimo::faults
