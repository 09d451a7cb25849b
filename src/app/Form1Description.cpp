// The main window's form description: its controls, help text, file dialogs and message boxes.
#include <algorithm>

#include "FormDescription.h"

namespace tarvimo::form {
namespace {

constexpr Window kForm1{
    .name = "Form1",
    .caption = ApplicationTitle,
    .clientWidth = 510,
    .clientHeight = 291,
    .notebookName = "TN1",
    .notebook = {0, 0, 510, 272},
    .pageCaptions = {"Процесс", "Настройка"},
    .pageLeft = 4,
    .pageTop = 24,
    .statusName = "StatusBar1",
    .statusBar = {0, 272, 510, 19},
    .statusAccessibleName = "Строка состояния",
};

constexpr int Edit(EditId id) {
    return static_cast<int>(id);
}
constexpr int Button(ButtonId id) {
    return static_cast<int>(id);
}

// Page "Процесс": Tab visits Edit1, Edit2, RGAction, RGMethod, Button1, Button3; the displays
// follow them in the order but have no stop. Page "Настройка": Edit5, Edit6, Button2, the three
// check boxes, Memo1.
// clang-format off
constexpr Control kControls[] = {
    // The input file: its field, browse button, DOS-name display and size display.
    {.name = "Label1", .kind = Kind::Label, .id = 1, .page = 0, .place = {5, 11, 86, 13},
     .text = "Исходный файл :", .underlined = true},
    {.name = "Edit1", .kind = Kind::Edit, .id = Edit(EditId::Edit1), .page = 0, .place = {96, 7, 377, 21},
     .tabOrder = 0, .tabStop = true, .label = "Label1"},
    {.name = "SpeedButton1", .kind = Kind::SpeedButton, .id = Button(ButtonId::SpeedButton1), .page = 0,
     .place = {477, 9, 17, 17}, .text = "...", .bold = true, .accessibleName = "Выбрать исходный файл"},
    {.name = "Label9", .kind = Kind::Label, .id = 9, .page = 0, .place = {5, 35, 52, 13}, .text = "DOS-имя :"},
    // the input's short (8.3) name
    {.name = "Edit7", .kind = Kind::Edit, .id = Edit(EditId::Edit7), .page = 0, .place = {64, 32, 273, 21},
     .tabOrder = 8, .readOnly = true, .label = "Label9", .accessibleName = "DOS-имя исходного файла"},
    {.name = "Label3", .kind = Kind::Label, .id = 3, .page = 0, .place = {340, 35, 51, 13}, .text = "Размер = "},
    // the input's size in kilobytes
    {.name = "Edit3", .kind = Kind::Edit, .id = Edit(EditId::Edit3), .page = 0, .place = {392, 31, 81, 21},
     .tabOrder = 6, .readOnly = true, .label = "Label3", .accessibleName = "Размер исходного файла, Кб"},
    {.name = "Label4", .kind = Kind::Label, .id = 4, .page = 0, .place = {476, 35, 13, 13}, .text = "Кб"},

    // The output file, the twin of the input's row.
    {.name = "Label2", .kind = Kind::Label, .id = 2, .page = 0, .place = {5, 67, 88, 13},
     .text = "Выходной файл : ", .underlined = true},
    {.name = "Edit2", .kind = Kind::Edit, .id = Edit(EditId::Edit2), .page = 0, .place = {96, 63, 377, 21},
     .tabOrder = 1, .tabStop = true, .label = "Label2"},
    {.name = "SpeedButton2", .kind = Kind::SpeedButton, .id = Button(ButtonId::SpeedButton2), .page = 0,
     .place = {477, 65, 17, 17}, .text = "...", .bold = true, .accessibleName = "Выбрать выходной файл"},
    {.name = "Label10", .kind = Kind::Label, .id = 10, .page = 0, .place = {5, 91, 52, 13}, .text = "DOS-имя :"},
    // the output's short (8.3) name
    {.name = "Edit8", .kind = Kind::Edit, .id = Edit(EditId::Edit8), .page = 0, .place = {64, 88, 273, 21},
     .tabOrder = 9, .readOnly = true, .label = "Label10", .accessibleName = "DOS-имя выходного файла"},
    {.name = "Label5", .kind = Kind::Label, .id = 5, .page = 0, .place = {340, 91, 51, 13}, .text = "Размер = "},
    // the output's size in kilobytes
    {.name = "Edit4", .kind = Kind::Edit, .id = Edit(EditId::Edit4), .page = 0, .place = {392, 87, 81, 21},
     .tabOrder = 7, .readOnly = true, .label = "Label5", .accessibleName = "Размер выходного файла, Кб"},
    {.name = "Label6", .kind = Kind::Label, .id = 6, .page = 0, .place = {476, 91, 13, 13}, .text = "Кб"},

    // The action (0 encode, 1 decode) and the method (0 UU, 1 MIME): the two numberings run
    // opposite ways to the codec's.
    {.name = "RGAction", .kind = Kind::RadioGroup, .id = static_cast<int>(RadioId::RGAction), .page = 0,
     .place = {8, 128, 161, 70}, .text = "Действие : ", .items = {"Кодировать", "ДеКодировать"}, .tabOrder = 2,
     .tabStop = true, .designIndex = 0},
    {.name = "RGMethod", .kind = Kind::RadioGroup, .id = static_cast<int>(RadioId::RGMethod), .page = 0,
     .place = {184, 128, 161, 70}, .text = "Метод : ", .items = {"UU  (Encode/Decode)", "MIME"}, .tabOrder = 3,
     .tabStop = true, .designIndex = 1},
    // runs the job
    {.name = "Button1", .kind = Kind::Button, .id = Button(ButtonId::Button1), .page = 0,
     .place = {8, 208, 97, 25}, .text = "Выполнить", .tabOrder = 4, .tabStop = true},
    // shows the About box
    {.name = "Button3", .kind = Kind::Button, .id = Button(ButtonId::Button3), .page = 0,
     .place = {456, 208, 33, 25}, .text = "?", .tabOrder = 5, .tabStop = true,
     .accessibleName = "О программе"},

    // The two working directories.
    {.name = "Label7", .kind = Kind::Label, .id = 7, .page = 1, .place = {8, 12, 163, 13},
     .text = "Каталог для исходных файлов : "},
    {.name = "Edit5", .kind = Kind::Edit, .id = Edit(EditId::Edit5), .page = 1, .place = {176, 8, 305, 21},
     .tabOrder = 0, .tabStop = true, .label = "Label7"},
    {.name = "Label8", .kind = Kind::Label, .id = 8, .page = 1, .place = {8, 44, 165, 13},
     .text = "Каталог для выходных файлов : "},
    {.name = "Edit6", .kind = Kind::Edit, .id = Edit(EditId::Edit6), .page = 1, .place = {176, 40, 305, 21},
     .tabOrder = 1, .tabStop = true, .label = "Label8"},
    // The three options: keep the history log, write an info file, put it beside the output
    // (indented under the second, whose file it places; it stays enabled all the same).
    {.name = "CheckBox1", .kind = Kind::CheckBox, .id = static_cast<int>(CheckId::CheckBox1), .page = 1,
     .place = {8, 72, 473, 17}, .text = "Вести \"историю\" процессов", .tabOrder = 3, .tabStop = true,
     .designChecked = true},
    {.name = "CheckBox2", .kind = Kind::CheckBox, .id = static_cast<int>(CheckId::CheckBox2), .page = 1,
     .place = {8, 96, 473, 17}, .text = "Сопроводительная информация к выходным файлам", .tabOrder = 4,
     .tabStop = true, .designChecked = true},
    {.name = "CheckBox3", .kind = Kind::CheckBox, .id = static_cast<int>(CheckId::CheckBox3), .page = 1,
     .place = {80, 112, 401, 17}, .text = "Размещать в местоположении выходного файла", .tabOrder = 5,
     .tabStop = true, .designChecked = true},
    // the help text below
    {.name = "Memo1", .kind = Kind::Memo, .id = 1, .page = 1, .place = {184, 144, 305, 89}, .tabOrder = 6,
     .tabStop = true, .readOnly = true, .accessibleName = "Справка"},
    // resets every setting to its default
    {.name = "Button2", .kind = Kind::Button, .id = Button(ButtonId::Button2), .page = 1,
     .place = {8, 192, 161, 25}, .text = "Настройки по умолчанию", .tabOrder = 2, .tabStop = true},
};
// clang-format on

// In lines 7 and 19 "СheckBox" begins with the Cyrillic capital Es; line 22 is all Latin.
constexpr std::string_view kMemo1Lines[] = {
    "Программа позволяет конвертировать файлы",
    "в формат (и обратно) MIME и UU.",
    "====================",
    "",
    "В процессе кодирования/декодирования",
    "программа может \"вести историю\" всех процессов, ",
    "если \"включен\" соотв. СheckBox на закладке ",
    "\"Настройка\".",
    "\"История\" сохраняется в текстовом (ASCII) файле :",
    "~History.~~~. Этот файл размещается в том же ",
    "каталоге, что и программа.",
    "",
    "---------------------------",
    "",
    "В процессе кодирования/декодирования",
    "программа может создавать файл с ",
    "сопроводительной информацией для каждого",
    "процесса,  если \"включен\" соответствующий ",
    "СheckBox на закладке \"Настройка\".",
    "\"Сопроводительная информация\" сохраняется в ",
    "текстовом (ASCII) файле , который  размещается в ",
    "зависимости от состояния Checkbox ",
    "(\"Размещать в местоположении выходного файла\").",
    "Если состояние \"включено\", ",
    "то файл с сопроводительной информацией ",
    "будет размещен в том же каталоге, что и выходной ",
    "файл.",
    "Если состояние \"выключено\", то файл с ",
    "сопроводительной информацией размещается в том ",
    "же ",
    "каталоге, что и программа.",
    "Имя файла с сопроводительной информацией ",
    "программа вычисляет следующим образом. ",
    "К имени выходного файла прибавляется расширение",
    "\".~~~\"",
    "",
    "То есть, если имя выходного файла : MyFile.txt, то имя ",
    "файла с сопроводительной информацией будет ",
    "MyFile.txt.~~~",
    "",
    "*****************",
    "",
    "Если имя выходного файла не задано , ",
    "то программа \"вычислит\" его",
    "следующим образом.",
    "К имени входного файла ",
    "прибавляется расширение   \".!\"",
    "",
};

constexpr FileDialog kOD1{.name = "OD1",
                          .title = "Открыть файл",
                          .save = false,
                          .overwritePrompt = true,
                          .createPrompt = false,
                          .fileMustExist = true,
                          .hideReadOnly = true,
                          .enableSizing = true};
constexpr FileDialog kSD1{.name = "SD1",
                          .title = "Сохранить в файл",
                          .save = true,
                          .overwritePrompt = true,
                          .createPrompt = true,
                          .fileMustExist = false,
                          .hideReadOnly = true,
                          .enableSizing = true};

// Untyped boxes carry the application's title; typed ones the toolkit's caption for their type.
constexpr Box kBoxes[] = {
    {ApplicationTitle, BoxIcon::Information, BoxButtons::Ok}, // Info
    {"Confirm", BoxIcon::Question, BoxButtons::OkCancel},     // Confirm
    {"Error", BoxIcon::Error, BoxButtons::Ok},                // Error
    {ApplicationTitle, BoxIcon::None, BoxButtons::Ok},        // Message
    {ApplicationTitle, BoxIcon::Stop, BoxButtons::Ok},        // Exception
};

} // namespace

const Window& Form1() {
    return kForm1;
}

std::span<const Control> Controls() {
    return kControls;
}

const Control* FindControl(std::string_view name) {
    const auto* found = std::find_if(std::begin(kControls), std::end(kControls),
                                     [name](const Control& c) { return c.name == name; });
    return found == std::end(kControls) ? nullptr : found;
}

namespace {

// "Исходный файл :" -> "Исходный файл": what ends a caption on the screen means nothing read out.
std::string_view WithoutDecoration(std::string_view text) {
    const auto end = text.find_last_not_of(" :=");
    return end == std::string_view::npos ? std::string_view{} : text.substr(0, end + 1);
}

} // namespace

std::string AccessibleName(const Control& c) {
    if (!c.accessibleName.empty())
        return std::string(c.accessibleName);
    if (c.kind == Kind::Label)
        return std::string(c.text);
    if (const Control* label = FindControl(c.label); label != nullptr)
        return std::string(WithoutDecoration(label->text));
    return std::string(WithoutDecoration(c.text));
}

std::span<const std::string_view> Memo1Lines() {
    return kMemo1Lines;
}

const FileDialog& DialogOf(DialogId id) {
    return id == DialogId::OD1 ? kOD1 : kSD1;
}

const Box& BoxOf(BoxKind kind) {
    return kBoxes[static_cast<int>(kind)];
}

} // namespace tarvimo::form
