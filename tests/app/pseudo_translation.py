#!/usr/bin/env python3
"""Makes a pseudo translation of the program's texts: every text of a .ts file translated as
itself between "‹" and "›". A window shown with it tells at a glance, and a test by its texts,
which text escaped translation.

Usage: pseudo_translation.py IN.ts OUT.ts"""
import sys
import xml.etree.ElementTree as ET

tree = ET.parse(sys.argv[1])
root = tree.getroot()
root.set('language', 'en_ZZ')
for message in root.iter('message'):
    source = message.find('source').text or ''
    translation = message.find('translation')
    translation.attrib.pop('type', None)
    forms = translation.findall('numerusform')
    if forms:
        for form in forms:
            form.text = '‹' + source + '›'
    else:
        translation.text = '‹' + source + '›'
tree.write(sys.argv[2], encoding='utf-8', xml_declaration=True)
