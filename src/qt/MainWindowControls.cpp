// The controls of the two pages, built by walking the form description: each kind as a Qt
// widget, its place scaled from 96 dpi, its settings, and the keyboard order.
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
#include <QValidator>
#include <algorithm>
#include <vector>

#include "MainWindow.h"
#include "LocalNames.h"
#include "Metrics.h"
#include "Notebook.h"
#include "RadioGroup.h"
#include "Text.h"

namespace tarvimo::qt {
namespace {

void SetFontStyle(QWidget* widget, const form::Control& c) {
    if (!c.underlined && !c.bold)
        return;
    QFont font = widget->font();
    font.setUnderline(c.underlined);
    font.setBold(c.bold);
    widget->setFont(font);
}

// A one-line field takes the first line of text pasted or dropped into it, as a Windows edit
// does: a path copied from a terminal or a file manager often ends in a line break. Typing puts
// none there, so a line break came with the text just inserted, which ends at the cursor.
class FirstLineOnly final : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override {
        const auto isBreak = [](QChar c) { return c == QLatin1Char('\r') || c == QLatin1Char('\n'); };
        const auto at =
            static_cast<int>(std::find_if(input.cbegin(), input.cend(), isBreak) - input.cbegin());
        if (at < input.size()) {
            input.remove(at, std::max(pos - at, 1));
            pos = at;
            return validate(input, pos);
        }
        return Acceptable;
    }
};

// Labels size themselves to their text like the original layout's labels, never narrower than
// their place: a wider fallback font must not clip them.
QLabel* AddLabel(QWidget* page, const form::Control& c, const QRect& place) {
    auto* label = new QLabel(FromDescription(c.text), page);
    SetFontStyle(label, c);
    QRect r = place;
    r.setWidth(std::max(place.width(), label->sizeHint().width()));
    label->setGeometry(r);
    return label;
}

QPushButton* AddButton(QWidget* page, const form::Control& c) {
    auto* button = new QPushButton(FromDescription(c.text), page);
    button->setAutoDefault(false); // Enter starts nothing
    button->setDefault(false);
    return button;
}

// A "..." button: the mouse alone works it.
QToolButton* AddSpeedButton(QWidget* page, const form::Control& c) {
    auto* button = new QToolButton(page);
    button->setText(FromDescription(c.text));
    button->setFocusPolicy(Qt::NoFocus);
    SetFontStyle(button, c);
    return button;
}

QTextEdit* AddMemo(QWidget* page) {
    auto* memo = new QTextEdit(page);
    memo->setAcceptRichText(false);
    memo->setLineWrapMode(QTextEdit::WidgetWidth);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QStringList lines;
    for (const std::string_view line : form::Memo1Lines())
        lines << FromDescription(line);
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

[[nodiscard]] bool IsFileField(const form::Control& c) {
    return c.kind == form::Kind::Edit &&
           (form::EditOf(c) == EditId::Edit1 || form::EditOf(c) == EditId::Edit2);
}

} // namespace

QWidget* MainWindow::AddControl(QWidget* page, const form::Control& c) {
    const Metrics px = Metrics::For(*this);
    const QRect place = px.Rect(c.place.left, c.place.top, c.place.width, c.place.height);
    QWidget* widget = nullptr;
    switch (c.kind) {
    case form::Kind::Label:
        widget = AddLabel(page, c, place);
        break;
    case form::Kind::Edit: {
        auto* edit = new QLineEdit(page);
        edit->setReadOnly(c.readOnly);
        if (!c.tabStop)
            edit->setFocusPolicy(Qt::ClickFocus); // a click still puts the caret in
        if (!c.readOnly) {
            edit->setValidator(new FirstLineOnly(edit));
            const EditId id = form::EditOf(c);
            connect(edit, &QLineEdit::textEdited, this, [this, id] { form_.UserEdited(id); });
        }
        if (IsFileField(c))
            edit->installEventFilter(this);
        edits_.at(static_cast<std::size_t>(c.id) - 1) = edit;
        widget = edit;
        break;
    }
    case form::Kind::SpeedButton: {
        QToolButton* button = AddSpeedButton(page, c);
        const ButtonId id = form::ButtonOf(c);
        connect(button, &QToolButton::clicked, this, [this, id] { form_.Clicked(id); });
        widget = button;
        break;
    }
    case form::Kind::RadioGroup: {
        auto* group = new RadioGroup(FromDescription(c.text),
                                     {FromDescription(c.items[0]), FromDescription(c.items[1])}, page);
        group->SetItemIndex(c.designIndex);
        radios_.at(static_cast<std::size_t>(c.id)) = group;
        widget = group;
        break;
    }
    case form::Kind::Button: {
        QPushButton* button = AddButton(page, c);
        const ButtonId id = form::ButtonOf(c);
        connect(button, &QPushButton::clicked, this, [this, id] { form_.Clicked(id); });
        widget = button;
        break;
    }
    case form::Kind::CheckBox: {
        auto* box = new QCheckBox(FromDescription(c.text), page);
        box->setChecked(c.designChecked);
        checks_.at(static_cast<std::size_t>(c.id) - 1) = box;
        widget = box;
        break;
    }
    case form::Kind::Memo:
        widget = AddMemo(page);
        break;
    }
    widget->setObjectName(QString::fromUtf8(c.name.data(), static_cast<qsizetype>(c.name.size())));
    if (c.kind == form::Kind::Label)
        return widget; // named by its text
    widget->setGeometry(place);
    // Qt would name a field after its label as shown ("Исходный файл :"), and the twin rows'
    // displays alike: every control says the description's name.
    widget->setAccessibleName(FromDescription(form::AccessibleName(c)));
    return widget;
}

void MainWindow::BuildPages() {
    std::vector<std::pair<const form::Control*, QWidget*>> stops;
    std::vector<std::pair<const form::Control*, QWidget*>> labelled;
    for (const form::Control& c : form::Controls()) {
        QWidget* widget = AddControl(notebook_->widget(c.page), c);
        if (c.tabStop)
            stops.emplace_back(&c, widget);
        if (!c.label.empty())
            labelled.emplace_back(&c, widget);
    }
    // The label tells a screen reader which control it belongs to.
    for (const auto& [c, widget] : labelled) {
        const QString name = QString::fromUtf8(c->label.data(), static_cast<qsizetype>(c->label.size()));
        if (auto* label = notebook_->findChild<QLabel*>(name))
            label->setBuddy(widget);
    }
    // Tab visits the notebook, then the stops of the page that shows in their order; a radio
    // group is entered at its items.
    std::stable_sort(stops.begin(), stops.end(), [](const auto& a, const auto& b) {
        return a.first->page != b.first->page ? a.first->page < b.first->page
                                              : a.first->tabOrder < b.first->tabOrder;
    });
    QWidget* previous = notebook_;
    for (const auto& [c, widget] : stops) {
        std::vector<QWidget*> chain{widget};
        if (c->kind == form::Kind::RadioGroup)
            chain = {Radio(form::RadioOf(*c))->Item(0), Radio(form::RadioOf(*c))->Item(1)};
        for (QWidget* next : chain) {
            QWidget::setTabOrder(previous, next);
            previous = next;
        }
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
        form_.FileDropped(id, NameOfUrl(mime->urls().constFirst()));
    return true;
}

} // namespace tarvimo::qt
