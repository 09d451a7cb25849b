// The controls of the two pages: kinds, places, texts and keyboard order.
#include <QCheckBox>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolButton>
#include <QUrl>

#include "MainWindow.h"
#include "Memo1Text.h"
#include "Metrics.h"
#include "Notebook.h"
#include "RadioGroup.h"
#include "Text.h"

namespace tarvimo::qt {
namespace {

QString U(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// Labels size themselves to their text like the original layout's labels, never narrower than
// their place: a wider fallback font must not clip them.
void AddLabel(QWidget* page, const char* name, const char* text, const QRect& place, bool underline = false) {
    auto* label = new QLabel(U(text), page);
    label->setObjectName(QString::fromLatin1(name));
    if (underline) {
        QFont font = label->font();
        font.setUnderline(true);
        label->setFont(font);
    }
    QRect r = place;
    r.setWidth(std::max(place.width(), label->sizeHint().width()));
    label->setGeometry(r);
}

QPushButton* AddButton(QWidget* page, const char* name, const char* text, const QRect& place) {
    auto* button = new QPushButton(U(text), page);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false); // Enter starts nothing
    button->setDefault(false);
    button->setGeometry(place);
    return button;
}

// The "..." buttons: mouse only, bold caption.
QToolButton* AddSpeedButton(QWidget* page, const char* name, const QRect& place) {
    auto* button = new QToolButton(page);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(QStringLiteral("..."));
    button->setFocusPolicy(Qt::NoFocus);
    QFont font = button->font();
    font.setBold(true);
    button->setFont(font);
    button->setGeometry(place);
    return button;
}

QCheckBox* AddCheckBox(QWidget* page, const char* name, const char* text, const QRect& place) {
    auto* box = new QCheckBox(U(text), page);
    box->setObjectName(QString::fromLatin1(name));
    box->setChecked(true);
    box->setGeometry(place);
    return box;
}

RadioGroup* AddRadioGroup(QWidget* page, const char* name, const char* caption, const char* item0,
                          const char* item1, int selected, const QRect& place) {
    auto* group = new RadioGroup(U(caption), {U(item0), U(item1)}, page);
    group->setObjectName(QString::fromLatin1(name));
    group->setGeometry(place);
    group->SetItemIndex(selected);
    return group;
}

QTextEdit* AddMemo(QWidget* page, const QRect& place) {
    auto* memo = new QTextEdit(page);
    memo->setObjectName(QStringLiteral("Memo1"));
    memo->setGeometry(place);
    memo->setAcceptRichText(false);
    memo->setLineWrapMode(QTextEdit::WidgetWidth);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QStringList lines;
    for (const std::string_view line : Memo1Lines())
        lines << FromCp1251(std::string(line));
    memo->setPlainText(lines.join(QLatin1Char('\n')));
    QTextCursor all(memo->document());
    all.select(QTextCursor::Document);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    all.mergeBlockFormat(centred);
    memo->setReadOnly(true);
    memo->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    memo->setFocusPolicy(Qt::StrongFocus);
    memo->setTabChangesFocus(true);
    memo->moveCursor(QTextCursor::Start);
    return memo;
}

} // namespace

QLineEdit* MainWindow::AddEdit(QWidget* page, EditId id, const QRect& place, bool readOnly) {
    auto* edit = new QLineEdit(page);
    edit->setObjectName(QStringLiteral("Edit%1").arg(static_cast<int>(id)));
    edit->setGeometry(place);
    if (readOnly) {
        edit->setReadOnly(true);
        edit->setFocusPolicy(Qt::ClickFocus); // no tab stop, a click still puts the caret in
    }
    edits_.at(static_cast<std::size_t>(id) - 1) = edit;
    return edit;
}

void MainWindow::BuildProcessPage(QWidget* page) {
    const Metrics px = Metrics::For(*this);
    AddLabel(page, "Label1", "Исходный файл :", px.Rect(5, 11, 86, 13), true);
    QLineEdit* edit1 = AddEdit(page, EditId::Edit1, px.Rect(96, 7, 377, 21), false);
    QToolButton* speed1 = AddSpeedButton(page, "SpeedButton1", px.Rect(477, 9, 17, 17));
    AddLabel(page, "Label9", "DOS-имя :", px.Rect(5, 35, 52, 13));
    (void)AddEdit(page, EditId::Edit7, px.Rect(64, 32, 273, 21), true);
    AddLabel(page, "Label3", "Размер = ", px.Rect(340, 35, 51, 13));
    (void)AddEdit(page, EditId::Edit3, px.Rect(392, 31, 81, 21), true);
    AddLabel(page, "Label4", "Кб", px.Rect(476, 35, 13, 13));
    AddLabel(page, "Label2", "Выходной файл : ", px.Rect(5, 67, 88, 13), true);
    QLineEdit* edit2 = AddEdit(page, EditId::Edit2, px.Rect(96, 63, 377, 21), false);
    QToolButton* speed2 = AddSpeedButton(page, "SpeedButton2", px.Rect(477, 65, 17, 17));
    AddLabel(page, "Label10", "DOS-имя :", px.Rect(5, 91, 52, 13));
    (void)AddEdit(page, EditId::Edit8, px.Rect(64, 88, 273, 21), true);
    AddLabel(page, "Label5", "Размер = ", px.Rect(340, 91, 51, 13));
    (void)AddEdit(page, EditId::Edit4, px.Rect(392, 87, 81, 21), true);
    AddLabel(page, "Label6", "Кб", px.Rect(476, 91, 13, 13));
    radios_[0] = AddRadioGroup(page, "RGAction", "Действие : ", "Кодировать", "ДеКодировать", 0,
                               px.Rect(8, 128, 161, 70));
    radios_[1] = AddRadioGroup(page, "RGMethod", "Метод : ", "UU  (Encode/Decode)", "MIME", 1,
                               px.Rect(184, 128, 161, 70));
    QPushButton* button1 = AddButton(page, "Button1", "Выполнить", px.Rect(8, 208, 97, 25));
    QPushButton* button3 = AddButton(page, "Button3", "?", px.Rect(456, 208, 33, 25));

    connect(edit1, &QLineEdit::textEdited, this, [this] { form_.UserEdited(EditId::Edit1); });
    connect(edit2, &QLineEdit::textEdited, this, [this] { form_.UserEdited(EditId::Edit2); });
    connect(speed1, &QToolButton::clicked, this, [this] { form_.Clicked(ButtonId::SpeedButton1); });
    connect(speed2, &QToolButton::clicked, this, [this] { form_.Clicked(ButtonId::SpeedButton2); });
    connect(button1, &QPushButton::clicked, this, [this] { form_.Clicked(ButtonId::Button1); });
    connect(button3, &QPushButton::clicked, this, [this] { form_.Clicked(ButtonId::Button3); });
    edit1->installEventFilter(this);
    edit2->installEventFilter(this);
}

void MainWindow::BuildSettingsPage(QWidget* page) {
    const Metrics px = Metrics::For(*this);
    AddLabel(page, "Label7", "Каталог для исходных файлов : ", px.Rect(8, 12, 163, 13));
    (void)AddEdit(page, EditId::Edit5, px.Rect(176, 8, 305, 21), false);
    AddLabel(page, "Label8", "Каталог для выходных файлов : ", px.Rect(8, 44, 165, 13));
    (void)AddEdit(page, EditId::Edit6, px.Rect(176, 40, 305, 21), false);
    checks_[0] = AddCheckBox(page, "CheckBox1", "Вести \"историю\" процессов", px.Rect(8, 72, 473, 17));
    checks_[1] = AddCheckBox(page, "CheckBox2", "Сопроводительная информация к выходным файлам",
                             px.Rect(8, 96, 473, 17));
    checks_[2] = AddCheckBox(page, "CheckBox3", "Размещать в местоположении выходного файла",
                             px.Rect(80, 112, 401, 17));
    memo_ = AddMemo(page, px.Rect(184, 144, 305, 89));
    QPushButton* button2 = AddButton(page, "Button2", "Настройки по умолчанию", px.Rect(8, 192, 161, 25));
    connect(button2, &QPushButton::clicked, this, [this] { form_.Clicked(ButtonId::Button2); });
}

// Tab visits the notebook, then the focusable controls of the page that shows.
void MainWindow::SetTabOrder() {
    const std::initializer_list<QWidget*> order = {
        notebook_,
        Edit(EditId::Edit1),
        Edit(EditId::Edit2),
        radios_[0]->Item(0),
        radios_[0]->Item(1),
        radios_[1]->Item(0),
        radios_[1]->Item(1),
        findChild<QPushButton*>(QStringLiteral("Button1")),
        findChild<QPushButton*>(QStringLiteral("Button3")),
        Edit(EditId::Edit5),
        Edit(EditId::Edit6),
        findChild<QPushButton*>(QStringLiteral("Button2")),
        checks_[0],
        checks_[1],
        checks_[2],
        memo_,
    };
    QWidget* previous = nullptr;
    for (QWidget* widget : order) {
        if (previous)
            QWidget::setTabOrder(previous, widget);
        previous = widget;
    }
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Edit(EditId::Edit1) && HandleDrop(EditId::Edit1, event))
        return true;
    if (watched == Edit(EditId::Edit2) && HandleDrop(EditId::Edit2, event))
        return true;
    return QWidget::eventFilter(watched, event);
}

// A file dragged from the desktop onto a file field sets that field, as a browse would. Other
// drops (plain text) keep the edit's own handling.
bool MainWindow::HandleDrop(EditId id, QEvent* event) {
    const auto type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
        return false;
    auto* drop = static_cast<QDropEvent*>(event);
    const QMimeData* mime = drop->mimeData();
    if (!mime || !mime->hasUrls() || mime->urls().isEmpty() || !mime->urls().constFirst().isLocalFile())
        return false;
    drop->setDropAction(Qt::CopyAction);
    drop->accept();
    if (type == QEvent::Drop)
        form_.FileDropped(id, ToCp1251(mime->urls().constFirst().toLocalFile()));
    return true;
}

} // namespace tarvimo::qt
