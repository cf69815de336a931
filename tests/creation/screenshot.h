#pragma once
// Saves a picture of a dialog, shown offscreen, into the build folder for a
// person to look at, and checks that it fits a 1366 by 768 screen.
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <cstdio>

inline void SaveScreenshot(QWidget& AWidget, const QString& AName) {
    AWidget.show();
    QApplication::processEvents();
    QTest::qWait(20);
    const QImage shot = AWidget.grab().toImage();
    const QString path = QDir::current().filePath(QStringLiteral("creation_%1.png").arg(AName));
    ASSERT_TRUE(shot.save(path)) << path.toStdString();
    std::printf("screenshot: %s\n", qPrintable(path));
    EXPECT_LE(AWidget.frameGeometry().width(), 1366) << AName.toStdString();
    EXPECT_LE(AWidget.frameGeometry().height(), 768) << AName.toStdString();
    AWidget.hide();
}
