// The Windows application manifest holds exactly the elements and
// attributes it must, and nothing else.
#include <QFile>
#include <QTest>
#include <QXmlStreamReader>

class ManifestTest : public QObject {
    Q_OBJECT

private slots:
    void exactContent()
    {
        QFile file(MANIFEST);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QXmlStreamReader xml(&file);
        QStringList elements;
        while (!xml.atEnd()) {
            if (xml.readNext() == QXmlStreamReader::StartDocument) {
                QCOMPARE(xml.documentVersion(), QString("1.0"));
                QCOMPARE(xml.documentEncoding(), QString("UTF-8"));
                QVERIFY(xml.isStandaloneDocument());
            }
            if (!xml.isStartElement())
                continue;
            QString element = xml.name().toString();
            if (!xml.namespaceUri().isEmpty())
                element += " xmlns=" + xml.namespaceUri().toString();
            for (const QXmlStreamAttribute& attribute : xml.attributes())
                element += " " + attribute.name().toString() + "=" + attribute.value().toString();
            elements << element;
        }
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        QCOMPARE(elements,
                 QStringList({
                     "assembly xmlns=urn:schemas-microsoft-com:asm.v1 manifestVersion=1.0",
                     "assemblyIdentity xmlns=urn:schemas-microsoft-com:asm.v1 type=win32 name=Orvenne "
                     "version=" VERSION ".0 processorArchitecture=*",
                     "dependency xmlns=urn:schemas-microsoft-com:asm.v1",
                     "dependentAssembly xmlns=urn:schemas-microsoft-com:asm.v1",
                     "assemblyIdentity xmlns=urn:schemas-microsoft-com:asm.v1 type=win32 "
                     "name=Microsoft.Windows.Common-Controls version=6.0.0.0 "
                     "publicKeyToken=6595b64144ccf1df language=* processorArchitecture=*",
                 }));
    }
};

QTEST_GUILESS_MAIN(ManifestTest)
#include "manifest_test.moc"
