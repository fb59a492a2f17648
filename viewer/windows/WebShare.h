// The standings on the players' phones, as the main window and the hall screen show it.
#pragma once

#include <QImage>
#include <QString>

// The QR code of `text`, one pixel per module with the quiet zone the standard asks for
// (four modules), black on white; a null image when the text cannot be encoded.
QImage QrCodeImage(const QString& text);
