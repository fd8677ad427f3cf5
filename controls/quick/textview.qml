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

    // Shows the caret's line, scrolling as little as it takes, as TextEdit does not by itself in a
    // Flickable.
    function showCaret() {
        const caret = edit.cursorRectangle
        if (caret.y < contentY)
            contentY = caret.y
        else if (caret.y + caret.height > contentY + height)
            contentY = caret.y + caret.height - height
    }

    function scrollToTop() {
        edit.cursorPosition = 0
        contentY = 0
    }

    // Whether the end's line shows, some of it at least.
    function showsEnd() {
        const end = edit.positionToRectangle(edit.length)
        return end.y + end.height > contentY && end.y < contentY + height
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
