// The jury's keys: each value is one compact JSON object (Qt's own writer and reader), so that
// the texts need no escaping of ours; "Removed" is an array of question numbers from 1,
// "Source" a string, and "Dispute.N" / "Ruling.N" are numbered from 1 in their order.
#include "TourJury.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

namespace {

// Turns the jury's marks into key and value texts and back. Read builds Marks from the extra keys
// and drops entries out of range; Take does the same, then erases the jury's keys; Put appends
// them again, so the other keys pass through a Take and Put untouched. Questions count from 1 in
// the texts and from 0 in Marks.
constexpr QByteArrayView RemovedKey = "Removed";
constexpr QByteArrayView SourceKey = "Source";
constexpr QByteArrayView DisputePrefix = "Dispute.";
constexpr QByteArrayView RulingPrefix = "Ruling.";

// Looks at the key alone, so Take also erases an entry whose value Read turned down.
bool isJuryKey(const QByteArray& key) {
    return key == RemovedKey || key == SourceKey || key.startsWith(DisputePrefix) ||
           key.startsWith(RulingPrefix);
}

QString json(const QJsonValue& v) {
    if (v.isArray())
        return QString::fromUtf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact));
    return QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
}

// Text that is not JSON gives a null document, whose array and object are empty, so Read sees
// defaults instead of an error.
QJsonDocument parse(const QString& value) {
    return QJsonDocument::fromJson(value.toUtf8());
}

// The enum's order is part of the file format: Read takes 1 for Accepted, 2 for Declined and
// anything else for Open.
int verdictNumber(TourJury::Verdict v) {
    return static_cast<int>(v);
}

} // namespace

namespace TourJury {

// Folding comes before the ё replacement, so that Ё is caught too: "Ёлка  Зелёная " becomes "елка
// зеленая".
QString Key(QStringView text) {
    QString key = text.toString().toCaseFolded().simplified();
    key.replace(u'ё', u'е');
    return key;
}

QString CleanText(QStringView text) {
    QString clean = text.left(MaxText).toString();
    for (QChar& c : clean)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = u' ';
    return clean;
}

Marks Read(const std::vector<TourExtra>& extras) {
    Marks m;
    QSet<int> removed;
    for (const TourExtra& x : extras) {
        if (x.Key == RemovedKey) {
            // An element that is no whole number reads as 0, becomes -1 and is skipped; the set
            // drops repeats: [3,"x",3] leaves only question 2.
            for (const QJsonValue v : parse(x.Value).array())
                if (const int q = v.toInt(0) - 1; q >= 0 && q < TourFormat::MaxQuestions)
                    removed.insert(q);
        } else if (x.Key == SourceKey) {
            m.Source = parse(x.Value).object().value(u"path").toString();
        } else if (x.Key.startsWith(DisputePrefix)) {
            const QJsonObject o = parse(x.Value).object();
            Dispute d{o.value(u"q").toInt(0) - 1, o.value(u"row").toInt(0),
                      CleanText(o.value(u"text").toString())};
            if (d.Question >= 0 && d.Question < TourFormat::MaxQuestions && d.Row >= 1 &&
                d.Row <= 255 && !d.Text.isEmpty())
                m.Disputes.push_back(std::move(d));
        } else if (x.Key.startsWith(RulingPrefix)) {
            const QJsonObject o = parse(x.Value).object();
            const int v = o.value(u"verdict").toInt(0);
            Ruling r{o.value(u"q").toInt(0) - 1, Key(o.value(u"answer").toString()),
                     v == 1   ? Verdict::Accepted
                     : v == 2 ? Verdict::Declined
                              : Verdict::Open,
                     CleanText(o.value(u"comment").toString())};
            if (r.Question >= 0 && r.Question < TourFormat::MaxQuestions)
                m.Rulings.push_back(std::move(r));
        }
    }
    // A set has no fixed order; sorting gives the ascending list that Marks promises and its
    // comparison depends on.
    m.Removed.assign(removed.begin(), removed.end());
    std::sort(m.Removed.begin(), m.Removed.end());
    return m;
}

Marks Take(std::vector<TourExtra>& extras) {
    Marks m = Read(extras);
    std::erase_if(extras, [](const TourExtra& x) { return isJuryKey(x.Key); });
    return m;
}

// Call Take on the list first: this only appends, and of two equal keys ReadExtras keeps the
// first, which would be the old one.
void Put(const Marks& m, std::vector<TourExtra>& extras) {
    if (!m.Source.isEmpty())
        extras.push_back({SourceKey.toByteArray(), json(QJsonObject{{"path", m.Source}})});
    if (!m.Removed.empty()) {
        QJsonArray a;
        for (const int q : m.Removed)
            a.append(q + 1);
        extras.push_back({RemovedKey.toByteArray(), json(a)});
    }
    int n = 0;
    for (const Dispute& d : m.Disputes)
        extras.push_back(
            {DisputePrefix.toByteArray() + QByteArray::number(++n),
             json(
                 QJsonObject{{"q", d.Question + 1}, {"row", d.Row}, {"text", CleanText(d.Text)}})});
    n = 0;
    for (const Ruling& r : m.Rulings)
        extras.push_back({RulingPrefix.toByteArray() + QByteArray::number(++n),
                          json(QJsonObject{{"q", r.Question + 1},
                                           {"answer", CleanText(r.Key)},
                                           {"verdict", verdictNumber(r.Decision)},
                                           {"comment", CleanText(r.Comment)}})});
}

int OpenGroups(const Marks& m) {
    QSet<QPair<int, QString>> open;
    for (const Dispute& d : m.Disputes) {
        const QString key = Key(d.Text);
        bool ruled = false;
        // One decided ruling closes the group, even beside an open one. Its key is compared as
        // stored, so it must already be folded by Key, as Read does.
        for (const Ruling& r : m.Rulings)
            if (r.Question == d.Question && r.Key == key && r.Decision != Verdict::Open)
                ruled = true;
        if (!ruled)
            open.insert({d.Question, key});
    }
    return int(open.size());
}

} // namespace TourJury
