import QtQuick
import QtTest
import org.zavo.commons

// The module in Qt's QML test runner, a program that does not link the
// library: the installed plug-in finds it on its own.
TestCase {
    name: "ZCommons"

    ZUser {
        id: user
    }

    function test_formatByteSize() {
        compare(Format.formatByteSize(1536), "1.5 KiB")
        compare(Format.formatByteSize(1536, 2), "1.50 KiB")
        compare(Format.formatByteSize(12), "12 B")
    }

    function test_formatDuration_data() {
        return [
            { tag: "default", options: FormatTypes.DefaultDuration, expected: "1:02:03" },
            { tag: "initial", options: FormatTypes.InitialDuration, expected: "1h02m03s" },
            { tag: "milliseconds", options: FormatTypes.ShowMilliseconds, expected: "1:02:03.456" },
            { tag: "fold hours", options: FormatTypes.FoldHours, expected: "62:03" }
        ]
    }

    function test_formatDuration(data) {
        compare(Format.formatDuration(3723456, data.options), data.expected)
    }

    function test_otherDurations() {
        compare(Format.formatDuration(3723456), "1:02:03")
        compare(Format.formatDecimalDuration(5400000), "1.50 hours")
        compare(Format.formatSpelloutDuration(3720000), "1 hour and 2 minutes")
    }

    function test_relativeDates() {
        compare(Format.formatRelativeDate(new Date(), Locale.LongFormat), "Today")
        compare(Format.formatRelativeDateTime(new Date(), Locale.ShortFormat), "Just now")
    }

    function test_user() {
        verify(user.loginName.length > 0)
        verify(user.fullName.length > 0)
        verify(user.host.length > 0)
        var url = String(user.faceIconUrl)
        verify(url === "" || url.startsWith("file:///"), url)
    }

    function test_aboutData() {
        // Nothing set the application's about data: it is taken from the
        // application object.
        compare(AboutData.componentName, Qt.application.name)
        compare(AboutData.authors.length, 0)
    }
}
