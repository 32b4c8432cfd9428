import QtQml
import org.zavo.commons

// Every type of org.zavo.commons and every method of Format, for qmllint.
QtObject {
    id: root

    property ZUser user: ZUser {
        onNameChanged: root.changes++
        onFaceIconUrlChanged: root.changes++
    }
    property int changes: 0
    property int options: FormatTypes.InitialDuration | FormatTypes.ShowMilliseconds

    readonly property string name: user.fullName + " " + user.loginName
    readonly property url picture: user.faceIconUrl
    readonly property string system: user.os + " " + user.host
    readonly property string size: Format.formatByteSize(1536) + Format.formatByteSize(1536, 2)
    readonly property string durations: Format.formatDuration(1000) + Format.formatDuration(1000, options)
        + Format.formatDecimalDuration(1000) + Format.formatDecimalDuration(1000, 3)
        + Format.formatSpelloutDuration(1000)
    readonly property string dates: Format.formatRelativeDate(new Date(), Locale.ShortFormat)
        + Format.formatRelativeDateTime(new Date(), Locale.LongFormat)
    readonly property string about: AboutData.displayName + AboutData.version + AboutData.componentName
        + AboutData.shortDescription + AboutData.homepage + AboutData.bugAddress + AboutData.copyrightStatement
        + AboutData.otherText + AboutData.productName + AboutData.desktopFileName
    readonly property int people: AboutData.authors.length + AboutData.credits.length + AboutData.translators.length
        + AboutData.components.length + AboutData.licenses.length
}
