// Peak memory and time of reading huge settings and tournament files: the INI layer on its
// own, a tournament Load's reading (file bytes, then the format), and a conversion; files over
// the largest the programs write are refused unread, which is timed too (a sparse 5 GB file
// among them). Each reading runs in a child process of its own, so the peak (VmHWM) belongs to
// that reading alone. Run on demand: ./bench_hugefiles [MB ...]   (default 1 10 20 50)
#include "Exception.h"
#include "IniFile.h"
#include "TextFile.h"
#include "TourFormat.h"
#include "TourToText.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A field of /proc/self/status in kB: VmRSS now, VmHWM the peak so far.
long statusKb(const char* field) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray key = QByteArray(field) + ':';
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toLong();
    return -1;
}

// The process's processor time so far (user and system), which a busy machine does not
// stretch as it does the elapsed time.
double cpuMs() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    const auto ms = [](const timeval& t) {
        return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3;
    };
    return ms(u.ru_utime) + ms(u.ru_stime);
}

// Fills `path` with `unit` repeated up to `bytes`, written in blocks so that the parent stays
// small.
void makeFile(const QString& path, const QByteArray& head, const QByteArray& unit, qsizetype bytes,
              bool numbered) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        std::exit(1);
    f.write(head);
    qsizetype written = head.size();
    QByteArray block;
    long n = 0;
    while (written < bytes) {
        block.clear();
        while (block.size() < (1 << 20) && written + block.size() < bytes) {
            if (numbered)
                block += QByteArray(unit).replace('#', QByteArray::number(n++));
            else
                block += unit;
        }
        f.write(block);
        written += block.size();
    }
}

// Runs `read` in a child process and prints its peak memory above the child's start, in MB,
// and its time. The child may use at most `limitMb` of address space; beyond that it stops.
void measure(const char* what, qsizetype fileBytes, long limitMb,
             const std::function<void()>& read) {
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) {
        rlimit lim{};
        lim.rlim_cur = lim.rlim_max = static_cast<rlim_t>(limitMb) << 20;
        setrlimit(RLIMIT_AS, &lim);
        const long start = statusKb("VmRSS");
        const double cpuStart = cpuMs();
        QElapsedTimer t;
        t.start();
        try {
            read();
        } catch (const std::bad_alloc&) {
            std::printf("  %-34s over the %ld MB limit\n", what, limitMb);
            std::fflush(stdout);
            _exit(0);
        } catch (const EFileRefused&) {
            std::printf("  %-34s refused unread in %.3f ms, peak +%.1f MB\n", what,
                        static_cast<double>(t.nsecsElapsed()) / 1e6,
                        static_cast<double>(statusKb("VmHWM") - start) / 1024.0);
            std::fflush(stdout);
            _exit(0);
        }
        const double ms = static_cast<double>(t.nsecsElapsed()) / 1e6;
        const double cpu = cpuMs() - cpuStart;
        const double peak = static_cast<double>(statusKb("VmHWM") - start) / 1024.0;
        std::printf("  %-34s peak +%8.1f MB (%5.1f x file)  %7.0f ms (cpu %7.0f ms)\n", what, peak,
                    peak * 1048576.0 / static_cast<double>(fileBytes), ms, cpu);
        std::fflush(stdout);
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        std::printf("  %-34s child ended abnormally (status %d)\n", what, status);
}

} // namespace

int main(int argc, char* argv[]) {
    std::vector<long> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.push_back(std::atol(argv[i]));
    if (sizes.empty())
        sizes = {1, 10, 20, 50};
    // Half the machine's memory at most, so that a regression cannot take the whole machine.
    const long limitMb =
        std::max(1024L, sysconf(_SC_PHYS_PAGES) / 2 * (sysconf(_SC_PAGESIZE) >> 10) / 1024);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("huge.tour"));
    const QString out = dir.filePath(QStringLiteral("huge.txt"));
    const QByteArray tourHead =
        "[File]\r\nFileVersion=2\r\n[Tournament]\r\nName=Huge\r\nComAmount=1\r\nQAmount=1\r\n"
        "[Commands]\r\n1=A\r\n";
    struct Kind {
        const char* name;
        QByteArray unit;
        bool numbered;
    };
    const Kind kinds[] = {
        {"[A] 1=1 repeated, CR LF", "[A]\r\n1=1\r\n", false},
        {"bare CR line ends only", "\r", false},
        {"distinct sections [S#] #=1", "[S#]\r\n#=1\r\n", true},
        {"one section, distinct keys #=1", "#=1\r\n", true},
    };
    std::printf("peak memory above the process's start and time of one reading\n");
    for (const Kind& kind : kinds) {
        for (const long mb : sizes) {
            const qsizetype bytes = qsizetype(mb) << 20;
            makeFile(path, tourHead, kind.unit, bytes, kind.numbered);
            std::printf("%s, %ld MB:\n", kind.name, mb);
            measure("settings (IniFile)", bytes, limitMb, [&] {
                const IniFile ini(path);
                (void)ini.ReadString(u"A", u"1", QString());
            });
            measure("tournament Load (bytes + format)", bytes, limitMb, [&] {
                TourData tour;
                (void)TourFormat::Read(TextFile::ReadAll(path, TourFormat::MaxFileBytes),
                                       TourFormat::ReadPart::Whole, tour);
            });
            measure("conversion to text", bytes, limitMb, [&] { ConvertTourFile(path, out, ' '); });
        }
    }
    {
        QFile sparse(path);
        const qint64 bytes = qint64(5) << 30;
        if (sparse.open(QIODevice::WriteOnly | QIODevice::Truncate) && sparse.resize(bytes)) {
            sparse.close();
            std::printf("a sparse file of 5 GB:\n");
            measure("settings (IniFile)", bytes, limitMb, [&] { const IniFile ini(path); });
            measure("tournament Load (bytes + format)", bytes, limitMb, [&] {
                TourData tour;
                (void)TourFormat::Read(TextFile::ReadAll(path, TourFormat::MaxFileBytes),
                                       TourFormat::ReadPart::Whole, tour);
            });
            measure("conversion to text", bytes, limitMb, [&] { ConvertTourFile(path, out, ' '); });
        }
    }
    return 0;
}
