// Atomic replacement of files through POSIX calls, so every failure keeps its exact errno.
#include "TextFile.h"

#include "CodePage.h"
#include "Exception.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

[[noreturn]] void raise(int err) {
    throw EInOutError::FromErrno(err);
}

void writeAll(int fd, QByteArrayView bytes) {
    const char* p = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, static_cast<size_t>(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            raise(errno);
        }
        p += n;
        left -= n;
    }
}

// Closes the descriptor on every way out; the first error of close() is raised by finish().
class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    int get() const { return fd_; }
    void finish() {
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0 && errno != EINTR)
            raise(errno);
    }

private:
    int fd_;
};

void writeDirect(const QByteArray& target, QByteArrayView bytes) {
    Fd fd(::open(target.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (fd.get() < 0)
        raise(errno);
    writeAll(fd.get(), bytes);
    fd.finish();
}

} // namespace

TextFile::TextFile(QString path) : path_(std::move(path)) {}

TextFile::~TextFile() = default;

void TextFile::Write(QStringView text) {
    data_.append(CodePage::Encode(text));
}

void TextFile::WriteLn(QStringView text) {
    Write(text);
    data_.append("\r\n", 2);
}

void TextFile::Close() {
    Replace(path_, data_);
}

void TextFile::Empty(const QString& path) {
    if (path.isEmpty())
        throw EInOutError(3);
    writeDirect(QFile::encodeName(path), {});
}

void TextFile::Replace(const QString& path, QByteArrayView bytes) {
    if (path.isEmpty())
        throw EInOutError(3);
    // A link is followed, so the file it names is replaced and the link stays.
    QString targetPath = path;
    const QFileInfo info(path);
    if (info.isSymLink() && !info.symLinkTarget().isEmpty())
        targetPath = info.symLinkTarget();
    const QByteArray target = QFile::encodeName(targetPath);

    struct stat st {};
    const bool exists = ::stat(target.constData(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode))
        throw EInOutError(5);
    if (exists && !S_ISREG(st.st_mode)) {
        writeDirect(target, bytes);
        return;
    }

    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray dir = slash < 0 ? QByteArray(".") : target.left(slash + 1);
    const QByteArray base = slash < 0 ? target : target.mid(slash + 1);

    QByteArray temp;
    int raw = -1;
    for (int attempt = 0; attempt < 100 && raw < 0; ++attempt) {
        temp = dir + (slash < 0 ? "/." : ".") + base.left(200) + '.' +
               QByteArray::number(QRandomGenerator::global()->generate(), 36) + ".tmp";
        raw = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (raw < 0 && errno != EEXIST)
            raise(errno);
    }
    if (raw < 0)
        raise(EEXIST);

    Fd fd(raw);
    try {
        writeAll(fd.get(), bytes);
        if (exists)
            ::fchmod(fd.get(), st.st_mode & 07777);
        if (::fsync(fd.get()) != 0 && errno != EINVAL)
            raise(errno);
        fd.finish();
        if (::rename(temp.constData(), target.constData()) != 0)
            raise(errno);
    } catch (...) {
        ::unlink(temp.constData());
        throw;
    }
}

QByteArray TextFile::ReadAll(const QString& path) {
    // Only regular files: a device or a pipe could feed bytes forever.
    if (!QFileInfo(path).isFile())
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}
