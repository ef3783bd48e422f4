# The card, header, title and drop zone.
