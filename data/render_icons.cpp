// Writes the program's icon as PNG files of the usual sizes, for installing beside the SVG icon:
// render_icons <folder> <name> writes <folder>/<N>x<N>/apps/<name>.png.
#include "app/app_icon.h"

#include <QDir>
#include <QGuiApplication>

#include <cstdio>

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: render_icons FOLDER NAME\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QString name = QString::fromLocal8Bit(argv[2]);
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QString dir = QStringLiteral("%1/%2x%2/apps").arg(folder).arg(size);
        const QString path = dir + u'/' + name + QStringLiteral(".png");
        if (!QDir().mkpath(dir) || !quendra::appIconImage(size).save(path, "PNG")) {
            std::fprintf(stderr, "render_icons: cannot write %s\n", path.toLocal8Bit().constData());
            return 1;
        }
    }
    return 0;
}
