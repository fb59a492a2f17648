// Keeps replacing one file with large contents of alternating letters until it is killed.
#include "TextFile.h"

#include <QString>

int main(int argc, char* argv[]) {
    if (argc < 3)
        return 2;
    const QString path = QString::fromLocal8Bit(argv[1]);
    const qsizetype size = QByteArray(argv[2]).toLongLong();
    for (int i = 0;; ++i)
        TextFile::Replace(path, QByteArray(size, i % 2 == 0 ? 'B' : 'A'));
}
