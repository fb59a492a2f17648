// Writes the sizes of a program's icon into a freedesktop icon theme folder:
//     IconSizes <source.png> <icon name> <theme folder> <size>...
// gives <theme folder>/<size>x<size>/apps/<icon name>.png for each size. The build runs it, so
// the one drawn picture stays the only icon kept in the sources.
#include <QDir>
#include <QImage>
#include <QString>

#include <cstdio>

namespace {

int fail(const QString& message) {
    std::fprintf(stderr, "IconSizes: %s\n", qPrintable(message));
    return 1;
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc < 5)
        return fail(QStringLiteral("usage: IconSizes <source.png> <icon name> <theme folder> "
                                   "<size>..."));
    const QString source = QString::fromLocal8Bit(argv[1]);
    const QString name = QString::fromLocal8Bit(argv[2]);
    const QString theme = QString::fromLocal8Bit(argv[3]);

    QImage image(source);
    if (image.isNull())
        return fail(QStringLiteral("cannot read %1").arg(source));
    if (image.width() != image.height())
        return fail(QStringLiteral("%1 is not square").arg(source));
    // Premultiplied alpha keeps the colours of transparent pixels out of the smoothed edges.
    image.convertTo(QImage::Format_ARGB32_Premultiplied);

    for (int i = 4; i < argc; ++i) {
        bool ok = false;
        const int size = QString::fromLocal8Bit(argv[i]).toInt(&ok);
        if (!ok || size < 1 || size > image.width())
            return fail(QStringLiteral("bad size %1").arg(QString::fromLocal8Bit(argv[i])));
        const QString dir = QStringLiteral("%1/%2x%2/apps").arg(theme, QString::number(size));
        if (!QDir().mkpath(dir))
            return fail(QStringLiteral("cannot create %1").arg(dir));
        const QImage scaled =
            image.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                .convertToFormat(QImage::Format_ARGB32);
        const QString target = QStringLiteral("%1/%2.png").arg(dir, name);
        if (!scaled.save(target, "PNG"))
            return fail(QStringLiteral("cannot write %1").arg(target));
    }
    return 0;
}
