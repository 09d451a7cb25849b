#include "Controls.h"

#include <array>

namespace tarvimo::win32 {
namespace {

// Page "Процесс". Tab visits Edit1, Edit2, RGAction, RGMethod, Button1, Button3; the read-only
// edits come after them although nothing tabs to them.
constexpr std::array kProcess = {
    ControlSpec{IdLabel1, Kind::UnderlinedLabel, 5, 11, 86, 13, "Исходный файл :", {}},
    ControlSpec{IdSpeedButton1, Kind::SpeedButton, 477, 9, 17, 17, "...", {}},
    ControlSpec{IdLabel9, Kind::Label, 5, 35, 52, 13, "DOS-имя :", {}},
    ControlSpec{IdLabel3, Kind::Label, 340, 35, 51, 13, "Размер = ", {}},
    ControlSpec{IdLabel4, Kind::Label, 476, 35, 13, 13, "Кб", {}},
    ControlSpec{IdLabel2, Kind::UnderlinedLabel, 5, 67, 88, 13, "Выходной файл : ", {}},
    ControlSpec{IdSpeedButton2, Kind::SpeedButton, 477, 65, 17, 17, "...", {}},
    ControlSpec{IdLabel10, Kind::Label, 5, 91, 52, 13, "DOS-имя :", {}},
    ControlSpec{IdLabel5, Kind::Label, 340, 91, 51, 13, "Размер = ", {}},
    ControlSpec{IdLabel6, Kind::Label, 476, 91, 13, 13, "Кб", {}},
    ControlSpec{IdEdit1, Kind::Edit, 96, 7, 377, 21, "", {}},
    ControlSpec{IdEdit2, Kind::Edit, 96, 63, 377, 21, "", {}},
    ControlSpec{IdRGAction, Kind::RadioGroup, 8, 128, 161, 70, "Действие : ", {"Кодировать", "ДеКодировать"}},
    ControlSpec{IdRGMethod, Kind::RadioGroup, 184, 128, 161, 70, "Метод : ", {"UU  (Encode/Decode)", "MIME"}},
    ControlSpec{IdButton1, Kind::Button, 8, 208, 97, 25, "Выполнить", {}},
    ControlSpec{IdButton3, Kind::Button, 456, 208, 33, 25, "?", {}},
    ControlSpec{IdEdit3, Kind::ReadOnlyEdit, 392, 31, 81, 21, "", {}},
    ControlSpec{IdEdit4, Kind::ReadOnlyEdit, 392, 87, 81, 21, "", {}},
    ControlSpec{IdEdit7, Kind::ReadOnlyEdit, 64, 32, 273, 21, "", {}},
    ControlSpec{IdEdit8, Kind::ReadOnlyEdit, 64, 88, 273, 21, "", {}},
};

// Page "Настройка": Edit5, Edit6, Button2, CheckBox1, CheckBox2, CheckBox3, Memo1.
constexpr std::array kSettings = {
    ControlSpec{IdLabel7, Kind::Label, 8, 12, 163, 13, "Каталог для исходных файлов : ", {}},
    ControlSpec{IdLabel8, Kind::Label, 8, 44, 165, 13, "Каталог для выходных файлов : ", {}},
    ControlSpec{IdEdit5, Kind::Edit, 176, 8, 305, 21, "", {}},
    ControlSpec{IdEdit6, Kind::Edit, 176, 40, 305, 21, "", {}},
    ControlSpec{IdButton2, Kind::Button, 8, 192, 161, 25, "Настройки по умолчанию", {}},
    ControlSpec{IdCheckBox1, Kind::CheckBox, 8, 72, 473, 17, "Вести \"историю\" процессов", {}},
    ControlSpec{
        IdCheckBox2, Kind::CheckBox, 8, 96, 473, 17, "Сопроводительная информация к выходным файлам", {}},
    ControlSpec{
        IdCheckBox3, Kind::CheckBox, 80, 112, 401, 17, "Размещать в местоположении выходного файла", {}},
    ControlSpec{IdMemo1, Kind::Memo, 184, 144, 305, 89, "", {}},
};

} // namespace

std::span<const ControlSpec> PageLayout(int page) {
    if (page == 0) {
        return kProcess;
    }
    return kSettings;
}

} // namespace tarvimo::win32
