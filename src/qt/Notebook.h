#pragma once
// The two-page notebook. A page change by the user (mouse, keys, wheel) is first put to a
// guard while the old page still shows; when the guard refuses, the old page stays.
#include <QTabWidget>
#include <functional>

namespace tarvimo::qt {

class Notebook : public QTabWidget {
public:
    using Guard = std::function<bool(int newIndex)>;

    explicit Notebook(QWidget* parent);
    ~Notebook() override;
    void SetGuard(Guard guard) { guard_ = std::move(guard); }
    // Changes the page without asking the guard.
    void ShowPageQuietly(int index);
    // Where each page's area begins inside the notebook; the pages are kept there whatever the
    // style would choose, so the controls stand where the layout puts them.
    void SetPageArea(const QRect& area);

protected:
    bool event(QEvent* event) override;

private:
    void OnCurrentChanged(int index);
    void SetIndexQuietly(int index);
    void PinPageArea();

    Guard guard_;
    QRect pageArea_;
    int shown_ = -1;
    bool quiet_ = false;
};

} // namespace tarvimo::qt
