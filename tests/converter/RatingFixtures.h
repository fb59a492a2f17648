// Hand-made fixtures for the question table: zip archives built entry by entry with minizip,
// workbooks laid out as the rating site lays out its template, and small tour files.
#pragma once

#include "TourFormat.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTest>
#include <utility>
#include <vector>
#include <zip.h>

using ZipEntries = std::vector<std::pair<QByteArray, QByteArray>>;

// The archive's bytes. `level` 0 stores, 9 compresses hardest. Built in a file of the current
// folder (the tests run in a fresh one): a relative ASCII name suits the C library everywhere.
inline QByteArray MakeZip(const ZipEntries& entries, int level = 6) {
    const char* name = "fixture.zip.tmp";
    zipFile z = zipOpen64(name, APPEND_STATUS_CREATE);
    if (!z)
        qFatal("cannot create the zip fixture");
    for (const auto& [path, data] : entries) {
        zip_fileinfo info{};
        zipOpenNewFileInZip64(z, path.constData(), &info, nullptr, 0, nullptr, 0, nullptr,
                              level == 0 ? 0 : Z_DEFLATED, level, 1);
        // Written in pieces: a fixture may be larger than one call takes.
        for (qsizetype at = 0; at < data.size(); at += 1 << 20) {
            const qsizetype n = std::min<qsizetype>(1 << 20, data.size() - at);
            zipWriteInFileInZip(z, data.constData() + at, unsigned(n));
        }
        zipCloseFileInZip(z);
    }
    zipClose(z, nullptr);
    QFile f(QString::fromLatin1(name));
    if (!f.open(QIODevice::ReadOnly))
        qFatal("cannot read the zip fixture back");
    QByteArray bytes = f.readAll();
    f.close();
    f.remove();
    return bytes;
}

// A workbook with one sheet "Worksheet" (rows as sheet XML) and, when given, shared strings.
inline ZipEntries WorkbookEntries(const QByteArray& sheetRows, const QByteArray& sharedStrings = {},
                                  const QByteArray& sheetName = "Worksheet") {
    const QByteArray ns = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    const QByteArray rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    ZipEntries e;
    e.push_back({"[Content_Types].xml",
                 "<?xml version=\"1.0\"?><Types xmlns=\"http://schemas.openxmlformats.org/"
                 "package/2006/content-types\"/>"});
    e.push_back({"xl/workbook.xml", "<?xml version=\"1.0\"?><workbook xmlns=\"" + ns +
                                        "\" xmlns:r=\"" + rel + "\"><sheets><sheet name=\"" +
                                        sheetName +
                                        "\" sheetId=\"1\" r:id=\"rId1\"/></sheets>"
                                        "</workbook>"});
    QByteArray rels = "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas."
                      "openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" "
                      "Type=\"" +
                      rel + "/worksheet\" Target=\"worksheets/sheet1.xml\"/>";
    if (!sharedStrings.isNull())
        rels += "<Relationship Id=\"rId2\" Type=\"" + rel +
                "/sharedStrings\" Target=\"sharedStrings.xml\"/>";
    rels += "</Relationships>";
    e.push_back({"xl/_rels/workbook.xml.rels", rels});
    e.push_back({"xl/worksheets/sheet1.xml", "<?xml version=\"1.0\"?><worksheet xmlns=\"" + ns +
                                                 "\"><sheetData>" + sheetRows +
                                                 "</sheetData></worksheet>"});
    if (!sharedStrings.isNull())
        e.push_back({"xl/sharedStrings.xml", "<?xml version=\"1.0\"?><sst xmlns=\"" + ns + "\">" +
                                                 sharedStrings + "</sst>"});
    return e;
}

// A tour of `questions` questions; each team is a name and its marks as "1"/"0" characters.
inline QByteArray TourBytes(int questions, const std::vector<std::pair<QString, QByteArray>>& teams,
                            const std::vector<QString>& numbers = {}) {
    TourData tour;
    tour.Name = QStringLiteral("Вечер");
    tour.TeamCount = quint8(teams.size());
    tour.QuestionCount = quint8(questions);
    for (std::size_t i = 0; i < teams.size(); ++i) {
        TourTeam t;
        t.Name = teams[i].first;
        t.Number = i < numbers.size() ? numbers[i] : QString::number(i + 1);
        t.Amount = t.AllAmount = t.Rating = QStringLiteral("0");
        for (int q = 0; q < questions; ++q)
            t.Marks.push_back(q < teams[i].second.size() && teams[i].second[q] == '1');
        tour.Teams.push_back(std::move(t));
    }
    return TourFormat::Write(tour);
}
