import QtQuick

// A scrolling view of one TextEdit, wrapped at the view's width, as a Qt Quick application has it.
// Unwrapped, its lines scroll sideways.
Flickable {
    id: view
    clip: true
    contentWidth: Math.max(width, edit.contentWidth)
    contentHeight: edit.height
    boundsBehavior: Flickable.StopAtBounds

    // Follows the end, as a view of a log does: the caret goes to the end, and the view scrolls
    // until the caret's line shows at its bottom.
    function scrollToEnd() {
        edit.cursorPosition = edit.length
        const caret = edit.cursorRectangle
        contentY = Math.max(0, caret.y + caret.height - height)
    }

    TextEdit {
        id: edit
        objectName: "edit"
        width: view.width
        wrapMode: TextEdit.Wrap
        textFormat: TextEdit.PlainText
        selectByMouse: true
        persistentSelection: true
    }
}
