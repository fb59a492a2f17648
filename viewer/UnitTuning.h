// The settings window: tournament texts, counts, ordering and window colour.
#pragma once

#include <QWidget>

class TFrmTuning : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool AlphaBlend READ AlphaBlend WRITE SetAlphaBlend)
    Q_PROPERTY(int AlphaBlendValue READ AlphaBlendValue WRITE SetAlphaBlendValue)
public:
    explicit TFrmTuning(QWidget* parent = nullptr);

    bool AlphaBlend() const { return alphaBlend_; }
    int AlphaBlendValue() const { return alphaBlendValue_; }
    void SetAlphaBlend(bool on);
    void SetAlphaBlendValue(int value);

public slots:
    void FormCreate();

private:
    bool alphaBlend_ = true;
    int alphaBlendValue_ = 0;
};

extern TFrmTuning* FrmTuning;
