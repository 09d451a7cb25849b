#include "Resources.h"

#include <QDir>
#include <QtGlobal>
#include <map>

// Resources in a static library are registered by hand: nothing else pulls their object in.
static void RegisterTarvimoResources() {
    Q_INIT_RESOURCE(tarvimo);
}

namespace tarvimo::qt {
namespace {

// The pictures drawn from the scalable one at build time, ":/icons/tarvimo-<size>.png", by size.
const std::map<int, QString>& DrawnPictures() {
    static const std::map<int, QString> pictures = [] {
        std::map<int, QString> found;
        const QDir dir(QStringLiteral(":/icons"));
        for (const QString& name : dir.entryList({QStringLiteral("tarvimo-*.png")}, QDir::Files)) {
            bool ok = false;
            const int size = name.mid(8, name.size() - 12).toInt(&ok);
            if (ok && size > 0)
                found.emplace(size, dir.filePath(name));
        }
        return found;
    }();
    return pictures;
}

} // namespace

QPixmap ProgramIcon() {
    static const bool registered = (RegisterTarvimoResources(), true);
    (void)registered;
    return QPixmap(QStringLiteral(":/tarvimo.png"));
}

QIcon ProgramIcons() {
    QIcon icon;
    icon.addPixmap(ProgramIcon());
    for (const auto& [size, path] : DrawnPictures())
        icon.addFile(path, QSize(size, size));
    return icon;
}

QPixmap ProgramPicture(int pixels) {
    if (pixels <= 32)
        return ProgramIcon();
    const auto& pictures = DrawnPictures();
    const auto larger = pictures.lower_bound(pixels);
    if (larger != pictures.end())
        return QPixmap(larger->second);
    return pictures.empty() ? ProgramIcon() : QPixmap(pictures.rbegin()->second);
}

} // namespace tarvimo::qt
