# Tests of the card, header, title and drop zone.
