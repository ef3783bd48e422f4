# The batch status, results list and tiles, footer and save-failure alert.
