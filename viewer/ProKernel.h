// The viewer's state outside its windows: the table's geometry and scoring arrays, and the
// settings the ranking and the windows' colour follow. Globals for the whole run.
#pragma once

#include <QString>
#include <QtGlobal>
#include <vector>

// Table geometry and the scoring arrays. Counts and column indices are 8-bit.
struct TProKernel {
    std::vector<quint8> QuestionWeights; // entry i belongs to question column i + 3
    std::vector<qint32> CarriedTotals;   // entry r - 1 belongs to team row r
    quint8 TeamCount = 0;
    quint8 QuestionCount = 0;
    quint8 RatingCol = 0;
    quint8 InTourCol = 0;
    quint8 TotalCol = 0;
    qint32 FirstQuestionNumber = 1;
};

extern TProKernel ProKernel;
extern bool SortedOnPoints;
extern bool VisualSorted;
extern qint32 FormColor;

// The directory of the running executable, with its trailing separator.
QString ExeDir();
