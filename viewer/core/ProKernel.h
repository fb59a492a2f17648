// The results table's geometry and scoring arrays, which the main window keeps for its table.
#pragma once

#include <QtGlobal>
#include <vector>

// Counts and column indices are 8-bit.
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
