#!/usr/bin/env python3
"""Writes LibreOffice's reading of RTF files as reference fixtures.

For every FOLDER/*.rtf that LibreOffice opens, writes beside it NAME.txt (the text LibreOffice
shows: its text export of the document with the hidden text taken out, as the export would
keep it, and with the text of frames and shapes moved into the flow where they are anchored,
which the export would leave out) and one line of formats.tsv: how many non-blank characters
of that text LibreOffice shows bold, italic, underlined and struck through, and the font and
size most of them have.

    scripts/rtf-references.py FOLDER

Needs LibreOffice Writer (Debian: libreoffice-writer-nogui); run at development time only, the
test suite reads the files it wrote.
"""

import collections
import os
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

NS = {
    'office': 'urn:oasis:names:tc:opendocument:xmlns:office:1.0',
    'style': 'urn:oasis:names:tc:opendocument:xmlns:style:1.0',
    'text': 'urn:oasis:names:tc:opendocument:xmlns:text:1.0',
    'fo': 'urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0',
    'svg': 'urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0',
    'draw': 'urn:oasis:names:tc:opendocument:xmlns:drawing:1.0',
    'table': 'urn:oasis:names:tc:opendocument:xmlns:table:1.0',
}


def q(prefix, name):
    return '{%s}%s' % (NS[prefix], name)


PROPERTIES = {
    'bold': lambda p: p.get(q('fo', 'font-weight')) in ('bold', '600', '700', '800', '900')
    if q('fo', 'font-weight') in p.attrib else None,
    'italic': lambda p: p.get(q('fo', 'font-style')) in ('italic', 'oblique')
    if q('fo', 'font-style') in p.attrib else None,
    'underline': lambda p: p.get(q('style', 'text-underline-style')) not in (None, 'none')
    if q('style', 'text-underline-style') in p.attrib else None,
    'strike': lambda p: p.get(q('style', 'text-line-through-style')) not in (None, 'none')
    if q('style', 'text-line-through-style') in p.attrib else None,
    'font': lambda p: p.get(q('style', 'font-name')),
    'size': lambda p: p.get(q('fo', 'font-size')),
    'hidden': lambda p: p.get(q('text', 'display')) == 'none'
    if q('text', 'display') in p.attrib else None,
}


class Styles:
    def __init__(self, root):
        self.styles = {}
        self.defaults = {}
        for element in root.iter():
            if element.tag == q('style', 'style'):
                key = (element.get(q('style', 'family')), element.get(q('style', 'name')))
                self.styles[key] = element
            elif element.tag == q('style', 'default-style'):
                self.defaults[element.get(q('style', 'family'))] = element

    def own(self, element):
        result = {}
        properties = element.find('style:text-properties', NS)
        if properties is not None:
            for name, read in PROPERTIES.items():
                value = read(properties)
                if value is not None:
                    result[name] = value
        return result

    def chain(self, family, name, seen=()):
        """A named style's properties with those of the styles it derives from, no default."""
        element = self.styles.get((family, name))
        if element is None or name in seen:
            return {}
        result = dict(self.chain(family, element.get(q('style', 'parent-style-name')),
                                 seen + (name,)))
        result.update(self.own(element))
        return result

    def resolve(self, family, name, seen=()):
        element = self.styles.get((family, name))
        if element is None or name in seen:
            base = self.defaults.get(family)
            return self.own(base) if base is not None else {}
        parent = element.get(q('style', 'parent-style-name'))
        result = dict(self.resolve(family, parent, seen + (name,)))
        result.update(self.own(element))
        return result


def count_formats(fodt):
    root = ET.parse(fodt).getroot()
    styles = Styles(root)
    counts = collections.Counter()
    fonts = collections.Counter()
    sizes = collections.Counter()

    def add(text, formats):
        blank = sum(1 for c in text if not c.isspace())
        if not blank or formats.get('hidden'):
            return
        for name in ('bold', 'italic', 'underline', 'strike'):
            if formats.get(name):
                counts[name] += blank
        fonts[formats.get('font', '')] += blank
        sizes[formats.get('size', '')] += blank

    def walk(element, formats):
        tag = element.tag
        if tag in (q('text', 'p'), q('text', 'h')):
            formats = dict(styles.resolve('paragraph', element.get(q('text', 'style-name'))))
        elif tag in (q('text', 'span'), q('text', 'a')):
            formats = dict(formats)
            formats.update(styles.chain('text', element.get(q('text', 'style-name'))))
        elif tag in (q('text', 'note-body'), q('text', 'note-citation'),
                     q('office', 'annotation')):
            return  # as the text export: no notes' or comments' text
        if element.text:
            add(element.text, formats)
        for child in element:
            walk(child, formats)
            if child.tail:
                add(child.tail, formats)

    faces = {f.get(q('style', 'name')): f.get(q('svg', 'font-family'), '').strip("'")
             for f in root.iter(q('style', 'font-face'))}
    body = root.find('office:body/office:text', NS)
    walk(body, styles.resolve('paragraph', None))
    font = fonts.most_common(1)[0][0] if fonts else ''
    font = faces.get(font, font)
    size = sizes.most_common(1)[0][0] if sizes else ''
    return counts, font, size


DRAWN = '{%s}' % NS['draw']
BLOCKS = (q('text', 'p'), q('text', 'h'), q('text', 'list'), q('table', 'table'))


def split(element, target):
    """Two copies of element: what comes before target in it, and what comes after."""
    before, after = ET.Element(element.tag, element.attrib), ET.Element(element.tag, element.attrib)
    before.text = element.text
    children = list(element)
    index = next(i for i, child in enumerate(children)
                 if child is target or any(e is target for e in child.iter()))
    before.extend(children[:index])
    if children[index] is target:
        after.text = target.tail
    else:
        left, right = split(children[index], target)
        left.tail = None
        right.tail = children[index].tail
        before.append(left)
        after.append(right)
    after.extend(children[index + 1:])
    return before, after


def remove(container, element):
    """Takes element out of container, keeping the text that follows it."""
    parent = next(e for e in container.iter() if element in list(e))
    index = list(parent).index(element)
    if element.tail:
        if index > 0:
            previous = parent[index - 1]
            previous.tail = (previous.tail or '') + element.tail
        else:
            parent.text = (parent.text or '') + element.tail
    parent.remove(element)


def drawn_blocks(shape):
    """The paragraphs and tables a frame or a drawing shape shows, in order."""
    blocks = []
    for child in shape:
        if child.tag in BLOCKS:
            blocks.append(child)
        elif child.tag.startswith(DRAWN):
            blocks.extend(drawn_blocks(child))
    return blocks


def lift_drawings(container):
    """Moves the text of frames and shapes into the flow, at their anchors.

    LibreOffice shows a frame's or a shape's text where it stands, but its text export writes
    the body alone: the reference puts that text, as paragraphs of its own, where the frame is
    anchored, splitting the paragraph it is anchored in."""
    for shape in [e for e in container if e.tag.startswith(DRAWN)]:
        index = list(container).index(shape)  # fixed to a page: shown before the text
        container.remove(shape)
        for offset, block in enumerate(drawn_blocks(shape)):
            container.insert(index + offset, block)
    changed = True
    while changed:
        changed = False
        for paragraph in list(container.iter()):
            if paragraph.tag not in (q('text', 'p'), q('text', 'h')):
                continue
            shape = next((e for e in paragraph.iter() if e.tag.startswith(DRAWN)), None)
            if shape is None:
                continue
            if not drawn_blocks(shape):
                remove(paragraph, shape)  # a picture: no text, nothing broken
                changed = True
                break
            parent = next(e for e in container.iter() if paragraph in list(e))
            before, after = split(paragraph, shape)
            index = list(parent).index(paragraph)
            after.tail = paragraph.tail
            parent.remove(paragraph)
            for offset, block in enumerate([before] + drawn_blocks(shape) + [after]):
                if block is not after:
                    block.tail = None
                parent.insert(index + offset, block)
            changed = True
            break


def write_shown(source, target):
    """Writes the flat document source without the text its styles hide, and with the text
    of its frames and shapes in the flow."""
    for _, (prefix, uri) in ET.iterparse(source, events=['start-ns']):
        ET.register_namespace(prefix, uri)
    tree = ET.parse(source)
    styles = Styles(tree.getroot())

    def clear(element):
        element.text = None
        for child in list(element):
            element.remove(child)

    def walk(element, hidden):
        if element.tag in (q('text', 'p'), q('text', 'h')):
            hidden = bool(styles.resolve('paragraph',
                                         element.get(q('text', 'style-name'))).get('hidden'))
        elif element.tag == q('text', 'span'):
            hidden = styles.chain('text', element.get(q('text', 'style-name'))).get('hidden',
                                                                                   hidden)
        if hidden and element.tag == q('text', 'span'):
            clear(element)
            return
        if hidden:
            element.text = None
        for child in element:
            walk(child, hidden)
            if hidden:
                child.tail = None

    body = tree.getroot().find('office:body/office:text', NS)
    lift_drawings(body)
    walk(body, False)
    tree.write(target, encoding='utf-8', xml_declaration=True)


def convert(folder, names, target, outdir):
    def run(batch):
        subprocess.run(['soffice', '--headless', '--convert-to', target, '--outdir', outdir]
                       + batch, cwd=folder, check=False, timeout=600,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    # A file that stops LibreOffice stops the rest of its batch: those are taken one by one.
    extension = '.' + target.split(':')[0]
    for start in range(0, len(names), 50):
        batch = names[start:start + 50]
        run(batch)
        for name in batch:
            if not os.path.exists(os.path.join(outdir, os.path.splitext(name)[0] + extension)):
                run([name])


def copy_as_read(folder, names, target):
    """Copies the files to read, AbiWord's frame properties marked as ignorable.

    AbiWord writes a frame's properties in a group of its own, {\\abiframeprops ...}, that it
    does not mark as ignorable; LibreOffice shows them as text in the document, where AbiWord,
    reading its own file, takes them for the frame's properties they are."""
    for name in names:
        with open(os.path.join(folder, name), 'rb') as source:
            data = source.read()
        with open(os.path.join(target, name), 'wb') as out:
            out.write(data.replace(b'{\\abiframeprops', b'{\\*\\abiframeprops'))


def main():
    folder = sys.argv[1]
    names = sorted(n for n in os.listdir(folder) if n.endswith('.rtf'))
    with tempfile.TemporaryDirectory() as work:
        read = os.path.join(work, 'read')
        os.mkdir(read)
        copy_as_read(folder, names, read)
        convert(read, names, 'fodt', work)
        shown = os.path.join(work, 'shown')
        os.mkdir(shown)
        flat = []
        for name in names:
            fodt = os.path.join(work, name[:-4] + '.fodt')
            if os.path.exists(fodt):
                write_shown(fodt, os.path.join(shown, name[:-4] + '.fodt'))
                flat.append(name[:-4] + '.fodt')
        convert(shown, flat, 'txt:Text (encoded):UTF8', work)
        rows = []
        for name in names:
            stem = name[:-4]
            text, fodt = os.path.join(work, stem + '.txt'), os.path.join(work, stem + '.fodt')
            if not os.path.exists(text) or not os.path.exists(fodt):
                print('LibreOffice does not open', name, file=sys.stderr)
                continue
            with open(text, encoding='utf-8-sig') as source:
                content = source.read()
            with open(os.path.join(folder, stem + '.txt'), 'w', encoding='utf-8') as out:
                out.write(content)
            counts, font, size = count_formats(os.path.join(shown, stem + '.fodt'))
            rows.append('\t'.join([name] + [str(counts[k]) for k in
                                            ('bold', 'italic', 'underline', 'strike')]
                                  + [font, size]))
    with open(os.path.join(folder, 'formats.tsv'), 'w', encoding='utf-8') as out:
        out.write('# file\tbold\titalic\tunderline\tstrike\tfont\tsize\n')
        out.write('\n'.join(rows) + '\n')


if __name__ == '__main__':
    main()
